/*
 * Polls a started companion once per tick; later checks override earlier ones, so the timeout
 * outranks the flag file, which outranks Gone.
 */
#include "core/CompanionWait.h"

#include "platform/Companions.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>

bool CompanionWait::flagFileExists() { return QFileInfo::exists(ProgramFolder::path("END.TXT")); }

CompanionWait::State CompanionWait::tick()
{
    if (!m_class.isEmpty() && !companions().isRunning(m_class))
        m_state = Gone;
    if (flagFileExists())
        m_state = FlagFile;
    ++m_ticks;
    if (m_ticks > 15)
        m_state = TimedOut;
    return m_state;
}
