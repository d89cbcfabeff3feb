#pragma once
#include <QObject>

// The remote-SQL data module of the head-office web service.
class TDataModHttp : public QObject {
    Q_OBJECT
public:
    explicit TDataModHttp(QObject* parent = nullptr) : QObject(parent) { setObjectName("DataModHttp"); }
};

inline TDataModHttp* DataModHttp = nullptr;
