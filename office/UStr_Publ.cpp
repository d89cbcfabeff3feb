/*
 * Builds the station's settings dialog from a field table, then loads, checks and saves its
 * values. The constructor makes the tabs and calls makeField for the table's entries; the inputs
 * go into m_fields under their names, and that map is what shown() collects and what showValues()
 * fills. Each show runs FormShow, which reads the database rows again, so edits left from an
 * earlier show are replaced. OK takes one snapshot of the fields, checks it, asks for confirmation
 * and saves that same snapshot. OK and Close also reopen the label printer's port with the number
 * in its field.
 */
#include "office/UStr_Publ.h"

#include "core/Dialogs.h"
#include "core/StationParams.h"
#include "core/dm_POS.h"
#include "core/ui/StoredText.h"
#include "office/StrPublFields.h"
#include "platform/RawPrinter.h"
#include "platform/SerialOpen.h"
#include "platform/SilentRefusal.h"
#include "platform/Sound.h"
#include "sale/UPos_Shet.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSerialPort>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace StrPubl;

namespace {

QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items, bool typed)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setEditable(typed);
    return c;
}

QLineEdit* edit(QWidget* parent, const QString& name, int maxLength, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // A maxLength of 0 keeps QLineEdit's own limit; passing 0 on to setMaxLength would allow no
    // text at all.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
}

QString label(const Field& f)
{
    const StationParam* p = findStationParam(QString::fromLatin1(f.code));
    const QString code = QString::fromLatin1(f.code);
    // The bare code is the label when the parameter is unknown or has an empty description.
    return p && *p->description ? code + QLatin1Char(' ') + QString::fromUtf8(p->description) : code;
}

// Quick-fill buttons beside a field: each sets its text.
const QHash<QString, QStringList>& quickFills()
{
    static const QHash<QString, QStringList> q = {
        {QStringLiteral("ED_DISROL_Name"), {QStringLiteral("折價券"), QStringLiteral("會員券")}},
        {QStringLiteral("ED_GIVE_NAME"), {QStringLiteral("禮  券"), QStringLiteral("兌換券")}},
        {QStringLiteral("ED_POINT_CashWORD"), {QStringLiteral("WL")}},
    };
    return q;
}

}  // namespace

TFStr_Publ::TFStr_Publ(QWidget* parent) : QDialog(parent)
{
    setObjectName("FStr_Publ");
    setWindowTitle(QStringLiteral("發票機設定"));
    // These hints ask for a title bar without a close button, so the window is left by its own
    // buttons or keys.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(637, 511);
    auto* root = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("PageControl1"));
    root->addWidget(Pages, 1);

    for (const QString& page : pages()) {
        const QStringList subs = subPages(page);
        QTabWidget* inner = nullptr;
        if (!subs.isEmpty()) {
            inner = new QTabWidget(Pages);
            Pages->addTab(inner, page);
        }
        // A page without sub-pages gets one sheet with an empty sub name, which matches the table
        // entries whose sub is empty. That sheet becomes the page's tab itself; with two subs, the
        // page holds an inner tab widget with two sheets.
        const QStringList sheets = subs.isEmpty() ? QStringList{QString()} : subs;
        for (const QString& sub : sheets) {
            auto* scroll = new QScrollArea;
            auto* sheet = new QWidget;
            auto* form = new QFormLayout(sheet);
            for (const Field& f : fields()) {
                if (QString::fromUtf8(f.page) != page || QString::fromUtf8(f.sub) != sub)
                    continue;
                // The first entry with a field name makes the input and gives the row its label. A
                // second input would take over the name in m_fields and leave the first on the
                // page, no longer read or filled.
                if (m_fields.contains(QString::fromLatin1(f.field)))
                    continue;  // "A16" shares "A11"'s field
                QWidget* w = makeField(sheet, f);
                form->addRow(label(f), w);
            }
            scroll->setWidget(sheet);
            scroll->setWidgetResizable(true);
            if (inner)
                inner->addTab(scroll, sub);
            else
                Pages->addTab(scroll, page);
        }
    }

    // Must follow the loop that fills m_fields. A name that is absent, or isn't a combo box, gives
    // nullptr.
    const auto list = [this](const char* name) { return qobject_cast<QComboBox*>(m_fields.value(QLatin1String(name))); };
    ComboPortNum = list("ComboPortNum");
    ComboBaudrate = list("ComboBaudrate");
    ComboDatabits = list("ComboDatabits");
    ComboStopbits = list("ComboStopbits");
    ComboParity = list("ComboParity");
    ScanPortNum = list("ScanPortNum");
    ScanBaudrate = list("ScanBaudrate");
    ScanDatabits = list("ScanDatabits");
    ScanStopbits = list("ScanStopbits");
    ScanParity = list("ScanParity");

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& caption, void (TFStr_Publ::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // A focused button that isn't auto-default ignores Enter, so the key reaches keyPressEvent
        // and moves the focus on instead of pressing the button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, slot] { runEvent([&] { (this->*slot)(); }); });
    };
    button("BtnOk", QStringLiteral("確定"), &TFStr_Publ::BtnOkClick);
    button("BtnClear", QStringLiteral("清除"), &TFStr_Publ::BtnClearClick);
    button("BtnClose", QStringLiteral(" 關 閉"), &TFStr_Publ::BtnCloseClick);
    root->addLayout(buttons);
}

// Returns the row widget for the form layout, while m_fields gets the inputs inside it: the main
// one and, where the table names one, the second.
QWidget* TFStr_Publ::makeField(QWidget* page, const Field& f)
{
    const QString name = QString::fromLatin1(f.field);
    QWidget* main = nullptr;
    switch (f.kind) {
    case FieldKind::Combo:
        // Fields stored as an item number accept list entries only. The other combos are editable,
        // so a value outside their list can be typed and shown.
        main = combo(page, name, valuesOf(f), f.storage != Storage::ItemNumber);
        break;
    case FieldKind::Text:
        main = edit(page, name, f.maxLength);
        break;
    case FieldKind::ReadOnly:
        main = edit(page, name, 0, true);
        break;
    }
    m_fields.insert(name, main);

    auto* row = new QWidget(page);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(main, 1);
    const QString second = secondField(f);
    if (!second.isEmpty()) {
        QWidget* w = secondValues(f).isEmpty() ? static_cast<QWidget*>(edit(row, second, 0))
                                               : combo(row, second, secondValues(f), true);
        m_fields.insert(second, w);
        h->addWidget(w);
    }
    for (const QString& text : quickFills().value(name)) {
        auto* b = new QPushButton(text, row);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, name, text] { setFieldText(name, text); });
        h->addWidget(b);
    }
    if (name == QLatin1String("Ed_NO_IP")) {
        auto* b = new QPushButton(QStringLiteral("IP"), row);
        b->setObjectName(QStringLiteral("Btn_IP"));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, name] { setFieldText(name, QStringLiteral("127.0.0.1")); });
        h->addWidget(b);
    }
    // The printer fields show the chosen printer's position in the printer list beside them.
    const QString position = name == QLatin1String("ComboBox0")        ? QStringLiteral("ED_0")
                             : name == QLatin1String("Ed_CHpoint_PRN") ? QStringLiteral("Ed_CHpoint_ED")
                                                                       : QString();
    if (!position.isEmpty()) {
        // The position field stays out of m_fields, so shown() doesn't collect it; showPosition
        // finds it by object name.
        QLineEdit* pos = edit(row, position, 0, true);
        pos->setFixedWidth(40);
        h->addWidget(pos);
        // This signal also comes when code changes the text, so the position follows a load as
        // well as the user's choice.
        connect(qobject_cast<QComboBox*>(main), &QComboBox::currentTextChanged, this,
                [this, name, position] { showPosition(name, position); });
    }
    if (name == QLatin1String("ed_Prom_Str")) {
        QLineEdit* kinds = edit(row, QStringLiteral("ED_Prom_TYP"), 0, true);
        kinds->setFixedWidth(60);
        h->addWidget(kinds);
    }
    if (name.startsWith(QLatin1String("Ed_Music")))
        main->installEventFilter(this);
    return row;
}

QString TFStr_Publ::fieldText(const QString& name) const
{
    QWidget* w = m_fields.value(name);
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    // Reaches the display-only fields that makeField keeps out of the map. A name found nowhere
    // gives an empty string.
    if (auto* e = findChild<QLineEdit*>(name))
        return e->text();
    return {};
}

void TFStr_Publ::setFieldText(const QString& name, const QString& text)
{
    QWidget* w = m_fields.value(name);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) {
            // Selecting the entry first keeps the index in step with the text. With a list of "0"
            // to "4", "3" selects index 3, while "7" is only shown as text and leaves the index
            // where it was.
            const int i = c->findText(text);
            if (i >= 0)
                c->setCurrentIndex(i);
            c->setEditText(text);
        } else {
            // A text missing from the list gives -1, which clears the selection, and the field
            // then reads as empty.
            c->setCurrentIndex(c->findText(text));
        }
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    }
}

StrPubl::Shown TFStr_Publ::shown() const
{
    Shown s;
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it)
        s[it.key()] = fieldText(it.key());
    return s;
}

void TFStr_Publ::showValues(const StrPubl::Shown& values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        // A stored text longer than its field's typing limit is shown, and saved, whole.
        if (auto* e = qobject_cast<QLineEdit*>(m_fields.value(it.key())))
            setStoredText(e, it.value());
        else
            setFieldText(it.key(), it.value());
    }
    // Derived from ed_Prom_Str, so it is worked out after the loop has put the new value there.
    if (auto* kinds = findChild<QLineEdit*>(QStringLiteral("ED_Prom_TYP")))
        kinds->setText(promKinds(fieldText(QStringLiteral("ed_Prom_Str"))));
}

void TFStr_Publ::fillPrinters()
{
    const QStringList printers = rawSpooler().printers();
    for (const char* name : {"ComboBox0", "ComboBox1", "Ed_CHpoint_PRN"}) {
        auto* c = qobject_cast<QComboBox*>(m_fields.value(QLatin1String(name)));
        // Clearing wipes the text, and adding items to an empty combo selects the first one.
        // Putting the kept text back stops that printer from replacing the user's, and keeps a
        // name that is no longer installed. The three names must be combo fields of the table.
        const QString keep = c->currentText();
        c->clear();
        c->addItems(printers);
        c->setEditText(keep);
    }
}

void TFStr_Publ::showPosition(const QString& combo, const QString& position)
{
    // Positions count from 0: with printers A and B, B shows "1", and a name not in the spooler's
    // list shows "-1".
    if (auto* pos = findChild<QLineEdit*>(position))
        pos->setText(QString::number(rawSpooler().printers().indexOf(fieldText(combo))));
}

void TFStr_Publ::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    runEvent([this] { FormShow(); });
}

void TFStr_Publ::FormShow()
{
    // The printer lists come before the values, so that a stored printer name can be found and
    // selected in its list.
    fillPrinters();
    PublRows rows;
    QString error;
    // A failed load throws before showValues, leaving the fields as they were.
    if (!loadPublRows(DM->Database1(), &rows, &error))
        throw std::runtime_error(error.toStdString());
    showValues(load(rows));
    Pages->setCurrentIndex(0);
    if (auto* inner = qobject_cast<QTabWidget*>(Pages->widget(0)))
        inner->setCurrentIndex(0);
    if (QWidget* w = m_fields.value(QStringLiteral("Ed_Type")))
        w->setFocus();
}

void TFStr_Publ::BtnClearClick()
{
    // Starting from the shown values keeps whatever reset doesn't touch. Only the screen changes
    // here; the database is written by OK.
    Shown s = shown();
    reset(s);
    showValues(s);
}

void TFStr_Publ::reopenLabelPort()
{
    // A port set in labelPort wins over the sale screen's; with neither, there is nothing to
    // reopen.
    QSerialPort* port = labelPort ? labelPort : (FPos_Shet ? FPos_Shet->TSC_225Com : nullptr);
    if (!port)
        return;
    // Closed before the number is checked, so an unusable number leaves the port closed. " 3 "
    // opens COM3, while an empty text, "0", "5" or "COM3" opens none.
    closeStationPort(port);
    bool ok = false;
    const int n = fieldText(QStringLiteral("Ed_TSC_ComPort")).trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 4)
        return;
    // A port that can't be opened only brings up a message; the caller goes on to save or close.
    if (!openStationPort(port, n, false))
        Sys_Message(QStringLiteral("Can't open specified port (COM%1).").arg(n));
}

void TFStr_Publ::BtnOkClick()
{
    const Shown s = shown();
    const QString refusal = checkBeforeSave(s);
    if (!refusal.isEmpty()) {
        Sys_Message(refusal);
        return;
    }
    if (Con_Form(QStringLiteral("\r\n< 資料是否正確 > !!")) != 1)
        return;
    // Takes the number from the field, not from the saved rows, so it doesn't depend on the save
    // below.
    reopenLabelPort();
    // All parameters or none: a failing write rolls the save back and shows the engine's text.
    save(s);
    // Not reached when save throws, so the window then stays open with the entered values.
    accept();
}

void TFStr_Publ::BtnCloseClick()
{
    reopenLabelPort();
    reject();
}

void TFStr_Publ::App_PublNew(const QString& code, const QString& sData, const QString& memo)
{
    // The StrPubl qualifier is needed: without it the name would find this member and the call
    // would recurse.
    StrPubl::App_PublNew(code, sData, memo);
}

void TFStr_Publ::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_F1:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A line edit passes Enter up to the dialog, so Enter steps through the fields as Tab
        // does.
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

bool TFStr_Publ::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* e = qobject_cast<QLineEdit*>(watched)) {
            runEvent([&] { playSound(e); });
            // Consuming the event keeps the line edit from selecting the word under the pointer.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFStr_Publ::playSound(QLineEdit* edit)
{
    // When Pick_Sound_File is set it replaces the file dialog. Either way, an empty result keeps
    // the field's text.
    const QString chosen = Pick_Sound_File
                               ? Pick_Sound_File(edit->text())
                               : QFileDialog::getOpenFileName(this, QString(), SoundFiles::folder());
    if (!chosen.isEmpty())
        edit->setText(chosen);
    // Played also when the dialog was cancelled: the field's own file.
    const QString file = QFileInfo(edit->text()).isAbsolute() && QFileInfo::exists(edit->text())
                             ? edit->text()
                             : SoundFiles::locate(edit->text());
    sound().play(file);
}
