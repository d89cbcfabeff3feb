#pragma once
// Controls of the report windows, placed where the window puts them and named after their
// components.
#include <QString>

class QAbstractItemModel;
class QPushButton;
class QWidget;
class TwwDBGridEx;

// A button that never takes the focus, so the selection or entry field keeps it.
QPushButton* reportButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h);
// A read-only two-colour grid of whole rows over the model.
TwwDBGridEx* reportGrid(QWidget* parent, const char* name, QAbstractItemModel* model, int x, int y, int w, int h);
