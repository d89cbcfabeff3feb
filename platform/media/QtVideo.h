#pragma once
#include <QString>

class QWidget;

// A video played on a loop in a widget of its own (Qt Multimedia); the player lives with the
// widget. nullptr when the file cannot be played.
QWidget* makeLoopingVideo(const QString& path, QWidget* parent);
