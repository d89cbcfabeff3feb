/*
 * Decides what a key press stands for from its arguments alone, touching no window or database;
 * the caller carries out the action returned.
 */
#include "reports/DayClassKeys.h"

#include <Qt>

namespace DayClassKeys {

Result forCharacter(QChar c, int manLevel, const Flags& f, bool selectionEditFocused)
{
    // isDigit also accepts digits of other scripts, such as full-width ones, so the range test
    // lets only ASCII through to toLatin1.
    if (selectionEditFocused || !c.isDigit() || c.unicode() > 0x7f)
        return {};
    const auto yes = [](const QString& flag) { return flag == QLatin1String("Y"); };
    switch (c.toLatin1()) {
    case '0':
        return {Action::Close, {}};
    case '1':
        return yes(f.MG1) ? Result{Action::Report, QStringLiteral("1")} : Result{};
    case '2':
        return yes(f.MG2) ? Result{Action::Report, QStringLiteral("2")} : Result{};
    case '3':
        return yes(f.MG3) ? Result{Action::Report, QStringLiteral("3")} : Result{};
    default:
        break;
    }
    // Keys 0 to 3 are settled above for every level.
    if (manLevel != 9)
        return {};
    switch (c.toLatin1()) {
    case '5':
        // Key and report type differ: key 5 gives type "7".
        return yes(f.MG5) ? Result{Action::Report, QStringLiteral("7")} : Result{};
    case '6':
        return {Action::OpenVoid, {}};
    case '9':
        return yes(f.MG9) ? Result{Action::Report, QStringLiteral("5")} : Result{};
    default:
        return {};
    }
}

Result forKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_F1:
        return {Action::Reprint, {}};
    case Qt::Key_F6:
        return {Action::CloseQuery, {}};
    case Qt::Key_F7:
        return {Action::GrantManager, {}};
    default:
        return {};
    }
}

}  // namespace DayClassKeys
