/*
 * Builds the customer's window (two labels, the sale grid, the movie area, the text band) and puts
 * it on a monitor other than the primary one. The constructor runs FormCreate, which makes the
 * widgets, loads the movie and starts Timer1; the first tick clears both labels and places the
 * window. Each placement asks target() afresh, so a monitor plugged in later counts from the next
 * call. Showing the window runs FormShow, which reloads the sale lines. Timer1 doubles as a flag:
 * while it runs, the first placement is still to come.
 */
#include "output/U2Screen.h"

#include "core/Globals.h"
#include "core/dm_POS.h"
#include "core/ui/wwDBGridEx.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "sale/SaleWidgets.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QShowEvent>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTimer>

#include <iterator>
#include <stdexcept>

namespace {

struct Column {
    const char* field;
    int width;
    const char* title;
};
// One table drives both the SELECT list and the grid: entry i is result column i and grid column
// i, so an entry can be moved or added here alone. Widths count characters: with characters 8
// pixels wide, a width of 12 gives 12 * 8 + 4 = 100 pixels.
const Column kColumns[] = {
    {"Ord_No", 2, "序"},       {"pdc_show_tmp", 12, "商品名稱"}, {"Sal_Qty", 2, "量"},     {"U_Price", 3, "價"},
    {"TTT_Amt", 2, "讓"},      {"Dis_Amt", 2, "折"},            {"Amt", 4, "合計"},       {"Sal_Code", 2, "碼"},
    {"V_Code", 2, "特"},       {"Drink_Type", 4, "取用"},       {"Temp_No", 14, "冷熱"},  {"Taste", 40, "口味"},
    {"Pdc_Name", 12, "商品名稱"}, {"Bar_Code", 8, "商品條碼"},  {"TTT_Amt_N", 3, "讓N"},  {"Per", 2, "Per"},
    {"Per_Amt", 4, "%Amt"},    {"Dis_Per", 2, "%"},             {"Dis_Share", 10, "Dis_Share"},
    {"TTT_Share", 10, "TTT_Share"},
};

QFont bigFont(int pixels)
{
    QFont f;
    // The screen's own face where the station has it, else the default Chinese face.
    if (QFontDatabase::families().contains(QStringLiteral("標楷體")))
        f.setFamily(QStringLiteral("標楷體"));
    // Pixels rather than points keep the text height independent of the monitor's DPI; the two
    // labels ask for 48 + 35 = 83 pixels of a panel fixed at 104.
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

}  // namespace

TF2Screen::TF2Screen(QWidget* parent) : QWidget(parent)
{
    setObjectName("F2Screen");
    setWindowTitle(QStringLiteral(""));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(1024, 742);
    runEvent([this] { FormCreate(); });
}

void TF2Screen::FormCreate()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFixedHeight(104);
    auto* tv = new QVBoxLayout(top);
    tv->setContentsMargins(8, 0, 8, 0);
    Label1 = new QLabel(top);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(bigFont(48));
    Label2 = new QLabel(top);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(bigFont(35));
    tv->addWidget(Label1);
    tv->addWidget(Label2);
    v->addWidget(top);

    auto* middle = new QWidget(this);
    auto* mh = new QHBoxLayout(middle);
    mh->setContentsMargins(4, 4, 4, 4);
    wwDBGridEx1 = new TwwDBGridEx(middle);
    wwDBGridEx1->setObjectName(QStringLiteral("wwDBGridEx1"));
    wwDBGridEx1->setFixedWidth(274);
    wwDBGridEx1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wwDBGridEx1->setTwoColor(true);
    wwDBGridEx1->setFixedCols(2);
    // Equals the width refreshLines gives its narrowest columns (2 characters + 4 pixels). A
    // larger minimum in the header would widen those columns.
    wwDBGridEx1->horizontalHeader()->setMinimumSectionSize(TwwDBGridEx::displayCharWidth(wwDBGridEx1) * 2 + 4);
    // 2.7 times the text height in whole numbers: a height of 20 gives rows of 54 pixels.
    wwDBGridEx1->verticalHeader()->setDefaultSectionSize(wwDBGridEx1->fontMetrics().height() * 27 / 10);
    wwDBGridEx1->verticalHeader()->hide();
    m_lines = new QSqlQueryModel(this);
    wwDBGridEx1->setModel(m_lines);
    ShockwaveFlash1 = new QWidget(middle);
    ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
    // At the initial height of 742 the top panel and the band leave 742 - 104 - 64 = 574, or 566
    // inside the margins, so the 550 fits.
    ShockwaveFlash1->setMinimumSize(730, 550);
    // loadMovie adds its widget through this layout and does not test for a missing one, so the
    // layout must exist before loadMovie runs.
    new QVBoxLayout(ShockwaveFlash1);
    mh->addWidget(wwDBGridEx1);
    mh->addWidget(ShockwaveFlash1, 1);
    v->addWidget(middle, 1);

    NccLED2 = new TNccLED(this);
    NccLED2->setObjectName(QStringLiteral("NccLED2"));
    NccLED2->setFixedHeight(64);
    TNccLED::DotLook look;
    look.dotSize = 2;
    look.spacing = 1;
    look.background = Qt::black;
    look.lit = QColor(0x00, 0xFF, 0x00);  // lime
    look.unlit = Qt::gray;
    look.speedMs = 100;
    look.step = 3;
    NccLED2->setDotLook(look);
    NccLED2->setMessage(QStringLiteral("歡迎光臨"));
    NccLED2->setActive(true);
    v->addWidget(NccLED2);

    loadMovie();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { runEvent([this] { Timer1Timer(); }); });
    Timer1->start();
}

QString TF2Screen::moviePath()
{
    const QString movie = StationSettings::value(QStringLiteral("Screen2/Movie")).trimmed();
    return movie.isEmpty() ? QString() : ProgramFolder::path(movie);
}

void TF2Screen::loadMovie()
{
    // The file is looked up once, while the window is built; a changed setting shows when the
    // window is next created.
    const QString path = moviePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;  // a missing movie leaves the area empty
    QWidget* shown = nullptr;
    if (!QImageReader::imageFormat(path).isEmpty()) {
        auto* picture = new QLabel(ShockwaveFlash1);
        picture->setObjectName(QStringLiteral("Picture"));
        picture->setAlignment(Qt::AlignCenter);
        auto* movie = new QMovie(path, QByteArray(), picture);
        // A format without animation, or one that cannot tell its frame count, reports 0 frames
        // and so takes the still-picture branch, as a single frame does.
        if (movie->isValid() && movie->frameCount() > 1) {
            picture->setMovie(movie);
            movie->start();
        } else {
            delete movie;
            // The picture keeps its proportions inside 730 x 550: one of 1460 x 550 becomes 730 x
            // 275.
            picture->setPixmap(QPixmap(path).scaled(730, 550, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        shown = picture;
    } else if (Video_Factory) {
        shown = Video_Factory(path, ShockwaveFlash1);
    }
    if (shown)
        ShockwaveFlash1->layout()->addWidget(shown);
}

void TF2Screen::showLines(const QString& line1, const QString& line2)
{
    Label1->setText(line1);
    Label2->setText(line2);
}

void TF2Screen::refreshLines()
{
    if (!DM)
        return;
    QStringList names;
    for (const Column& c : kColumns)
        names << QStringLiteral("\"%1\"").arg(QLatin1String(c.field));
    // Throws when the table cannot be read; the grid then still holds the rows of the previous
    // query, because the model is changed only after a successful exec.
    QSqlQuery q(DM->Tmp_Database());
    // Sorts by number, since as text "10" would come before "2"; the plain Ord_No settles the
    // order of equal numbers.
    const QString sql = QStringLiteral("SELECT %1 FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER), Ord_No");
    if (!q.exec(sql.arg(names.join(", "))))
        throw std::runtime_error(("second screen lines: " + q.lastError().text()).toStdString());
    m_lines->setQuery(std::move(q));
    // For a driver that does not report the result size, the model loads rows in batches of 256,
    // so the rest is fetched here.
    while (m_lines->canFetchMore())
        m_lines->fetchMore();
    const int charWidth = TwwDBGridEx::displayCharWidth(wwDBGridEx1);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        // Titles can be set only now: the model refuses a header for a column it does not have,
        // and it has none before its first query.
        m_lines->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kColumns[i].title));
        wwDBGridEx1->setColumnWidth(i, kColumns[i].width * charWidth + 4);
    }
}

// Compares geometry, not screen objects, so a mirrored monitor with the primary's rectangle does
// not count as a second one. With the primary at (0,0) 1024x768 and another at (1024,0), the
// latter is returned whatever the list order.
std::optional<QRect> TF2Screen::placement(const QList<QRect>& screens, const QRect& primary)
{
    for (const QRect& r : screens)
        if (r != primary)
            return r;
    return std::nullopt;
}

std::optional<QRect> TF2Screen::target() const
{
    QList<QRect> rects;
    for (QScreen* s : QGuiApplication::screens())
        rects << s->geometry();
    QScreen* primary = QGuiApplication::primaryScreen();
    return placement(rects, primary ? primary->geometry() : QRect());
}

bool TF2Screen::Show_On_Second_Monitor()
{
    const std::optional<QRect> t = target();
    if (!t) {
        hide();
        return false;
    }
    // The geometry comes first because the window is maximised on the monitor it lies on.
    setGeometry(*t);
    showMaximized();
    return true;
}

void TF2Screen::Timer1Timer()
{
    // The timer would repeat every second; stopping it makes this a single run and tells FormShow
    // that later shows must maximise by themselves.
    Timer1->stop();
    NccLED2->setMessage(QStringLiteral("歡迎光臨...."));
    Label1->clear();
    Label2->clear();
    const std::optional<QRect> t = target();
    if (!t) {
        // One screen: the customer's window would cover the cashier's.
        hide();
        return;
    }
    setGeometry(*t);
    if (isVisible())
        showMaximized();
    // Set once a second monitor was found, even if the window is hidden at that moment; the return
    // above leaves the value as it was.
    Scr2_Shown = QStringLiteral("Y");
}

void TF2Screen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        runEvent([this] { FormShow(); });
}

void TF2Screen::FormShow()
{
    const std::optional<QRect> t = target();
    if (!t) {
        // Runs from the show event, so the hiding waits for the event loop, when the show in
        // progress is complete.
        QTimer::singleShot(0, this, [this] { hide(); });
        return;
    }
    setGeometry(*t);
    refreshLines();
    // Shown after the first placement (a later sign-on): it fills its screen at once.
    if (!Timer1->isActive())
        QTimer::singleShot(0, this, [this] {
            // The window may have been hidden again before this queued call runs, and
            // showMaximized would bring it back.
            if (isVisible())
                showMaximized();
        });
}
