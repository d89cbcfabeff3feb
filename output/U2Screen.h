#pragma once
// The customer second screen: two large lines with the current item or the payment, the open
// sale's lines, a picture or video, and a scrolling text band. It sits maximised on the
// screen that is not the primary one; with one screen it stays hidden.
#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QSqlQueryModel;
class QTimer;
class TNccLED;
class TwwDBGridEx;

class TF2Screen : public QWidget {
    Q_OBJECT
public:
    explicit TF2Screen(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TwwDBGridEx* wwDBGridEx1 = nullptr;
    QWidget* ShockwaveFlash1 = nullptr;  // the movie area: a picture or a video, empty without one
    TNccLED* NccLED2 = nullptr;
    QTimer* Timer1 = nullptr;            // one second after creation: the first placement

    // The two lines (Disp_2Screen).
    void showLines(const QString& line1, const QString& line2);
    // Reloads the grid from the open-sale table.
    void refreshLines();
    void Timer1Timer();

    // The customer faces a monitor of its own: shown maximised on the first monitor that is
    // not the primary one, kept hidden when there is none, so that it never covers the sale
    // screen. Returns whether it is shown.
    bool Show_On_Second_Monitor();

    // The screen the window fills: the first screen other than the primary one; nullopt
    // with one screen.
    static std::optional<QRect> placement(const QList<QRect>& screens, const QRect& primary);
    // The movie of [Screen2] Movie in station.ini (relative paths in the program folder).
    static QString moviePath();
    // Makes the video widget of a movie that is no picture; set by the program at start (the
    // media library), unset in tests. Returns nullptr when it cannot play the file.
    static inline std::function<QWidget*(const QString& path, QWidget* parent)> Video_Factory;

protected:
    void showEvent(class QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void loadMovie();
    std::optional<QRect> target() const;
    QSqlQueryModel* m_lines = nullptr;
};

inline TF2Screen* F2Screen = nullptr;
