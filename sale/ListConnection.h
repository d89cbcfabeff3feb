#pragma once
// A window's own connection to the station database, beside the data module's: the lists of the
// order inquiry and the voucher page, the lines and the void of the void window, the day
// backup's read. Each use passes the event's link check first, as the data module's statements
// do, and its end lets go of it without waiting on a link found silent.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class ListRows;
class QSqlQueryModel;

namespace ListConnection {

// Opens the connection under the given name with the station database settings; an open one
// is closed first. A failure throws std::runtime_error with the engine's message.
QSqlDatabase open(const QString& name);
// Closes and removes the connection, once no model over it is left (the day backup's, whose use
// ends in the key that opened it).
void remove(const QString& name);
// Replaces the model's rows by the statement's (values bound); a failure throws. The model
// keeps the statement's result open on the connection until it is filled again or emptied.
void fill(QSqlQueryModel* model, QSqlDatabase db, const QString& sql, const QVariantList& binds);
// The same into memory: the statement and its transaction end before it returns, so the list
// holds nothing on the connection (the lists read on the data module's connection, which the
// link check lets go of on its own).
void fill(ListRows* list, QSqlDatabase db, const QString& sql, const QVariantList& binds);

// How a window's use of its connection ends: closed (it stays registered, since the models over
// it keep its driver) or closed and removed (no model over it is left).
enum class End { Close, Remove };
// The end of a window's use of its own connection (its close, leaving its page). The event's link
// check comes first, before anything of it goes over the link; over a link found silent the
// connection's client side is let go of at once (StationLink::letGo), so what follows waits on
// nothing and sends nothing: the models given (over this connection only: a model over the data
// module's would end its result on the attachment the check has dropped) are emptied and the
// connection is ended. True when the link was found lost:
// the caller tells it with tellLost() once the window has done the rest of its close. Nothing is
// thrown, so a destructor may call it too.
bool end(const QString& name, const QList<QSqlQueryModel*>& models, End how);
// A key of the window that ends on a link the event's check found lost lets go of the
// connection's client side at once, as end() does, so that what is left of it (its close at the
// next key or at the window's close) sends nothing and waits on nothing; the close still passes
// the check and tells the link. Nothing is thrown; nothing happens after any other error.
void letGoIfLost(const QString& name);
// Tells the lost link as the data module's check does: the event ends with
// StationLink::lostMessage().
[[noreturn]] void tellLost();

}  // namespace ListConnection
