#include "core/dm_POS.h"

// The schema check and migration that runs after every connect. A new database already
// has the layout of the creation script, so there is nothing to bring up to date yet.
bool TDM::Database1AfterConnect(QString* error, bool* endRequested)
{
    Q_UNUSED(error);
    *endRequested = false;
    return true;
}
