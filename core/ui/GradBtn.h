#pragma once
#include <QAbstractButton>
#include <QColor>

// The push button of the station's windows: a colour gradient in one of six styles, a
// raised or sunken frame and a plain, raised or inset caption. It clicks on a left release
// over it, on Enter and on its accelerator ("&S" in the caption). While held down by the
// mouse it paints with the two gradient colours exchanged (SwapColors).
class TGradBtn : public QAbstractButton {
    Q_OBJECT
public:
    enum TGradientStyle { gsHorizontal, gsVertical, gsElliptic, gsRectangle, gsVertCenter, gsHorizCenter };
    enum TTextStyle { tsNormal, tsRaised, tsInset };
    enum TShadeType { stLight, stHeavy };
    enum TPresets { None, GoldCoast, LimeBox, Aluminum, SunRise, BrassedOff };
    enum TJustification { jLeft, jCenter, jRight };
    Q_ENUM(TGradientStyle)
    Q_ENUM(TTextStyle)
    Q_ENUM(TShadeType)
    Q_ENUM(TPresets)
    Q_ENUM(TJustification)

    Q_PROPERTY(QColor DisabledColor READ DisabledColor WRITE setDisabledColor)
    Q_PROPERTY(QColor BtnHiliteClr READ BtnHiliteClr WRITE setBtnHiliteClr)
    Q_PROPERTY(QColor BtnShadowClr READ BtnShadowClr WRITE setBtnShadowClr)
    Q_PROPERTY(int BtnFrameSize READ BtnFrameSize WRITE setBtnFrameSize)
    Q_PROPERTY(QColor TxtHiliteClr READ TxtHiliteClr WRITE setTxtHiliteClr)
    Q_PROPERTY(QColor TxtShadowClr READ TxtShadowClr WRITE setTxtShadowClr)
    Q_PROPERTY(QColor BeginColor READ BeginColor WRITE setBeginColor)
    Q_PROPERTY(QColor EndColor READ EndColor WRITE setEndColor)
    Q_PROPERTY(bool SwapColors READ SwapColors WRITE setSwapColors)
    Q_PROPERTY(bool ShowFocus READ ShowFocus WRITE setShowFocus)
    Q_PROPERTY(TGradientStyle GradientStyle READ GradientStyle WRITE setGradientStyle)
    Q_PROPERTY(TTextStyle TextStyle READ TextStyle WRITE setTextStyle)
    Q_PROPERTY(TShadeType TextShadeType READ TextShadeType WRITE setTextShadeType)
    Q_PROPERTY(TPresets Presets READ Presets WRITE setPresets)
    Q_PROPERTY(TJustification Justification READ Justification WRITE setJustification)

public:
    explicit TGradBtn(QWidget* parent = nullptr);
    TGradBtn(const QString& caption, QWidget* parent);

    QColor DisabledColor() const { return m_disabled; }
    QColor BtnHiliteClr() const { return m_btnHilite; }
    QColor BtnShadowClr() const { return m_btnShadow; }
    int BtnFrameSize() const { return m_frame; }
    QColor TxtHiliteClr() const { return m_txtHilite; }
    QColor TxtShadowClr() const { return m_txtShadow; }
    QColor BeginColor() const { return m_begin; }
    QColor EndColor() const { return m_end; }
    bool SwapColors() const { return m_swap; }
    bool ShowFocus() const { return m_showFocus; }
    TGradientStyle GradientStyle() const { return m_style; }
    TTextStyle TextStyle() const { return m_textStyle; }
    TShadeType TextShadeType() const { return m_shade; }
    TPresets Presets() const { return m_presets; }
    TJustification Justification() const { return m_just; }

    void setDisabledColor(const QColor& c);
    void setBtnHiliteClr(const QColor& c);
    void setBtnShadowClr(const QColor& c);
    // Taken only when at most width/2 - 5 and height/2 - 5; other values are ignored.
    void setBtnFrameSize(int n);
    void setTxtHiliteClr(const QColor& c);
    void setTxtShadowClr(const QColor& c);
    void setBeginColor(const QColor& c);
    void setEndColor(const QColor& c);
    void setSwapColors(bool b) { m_swap = b; }
    void setShowFocus(bool b) { m_showFocus = b; }
    void setGradientStyle(TGradientStyle s);
    void setTextStyle(TTextStyle s);
    void setTextShadeType(TShadeType s);
    // Only a form designer uses the named schemes; setting it at run time changes nothing.
    void setPresets(TPresets p) { m_presets = p; }
    void setJustification(TJustification j);

    QSize sizeHint() const override { return {75, 25}; }
    // The caption as measured: accelerator marks dropped, "&&" kept as one "&".
    static QString measuredCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void setColor(QColor& field, const QColor& c);
    void paintGradient(QPainter& p, const QColor& from, const QColor& to) const;

    QColor m_disabled, m_btnHilite, m_btnShadow, m_txtHilite, m_txtShadow;
    QColor m_begin{0, 0, 128};
    QColor m_end{0, 255, 255};
    int m_frame = 1;
    bool m_swap = true;
    bool m_showFocus = true;
    TGradientStyle m_style = gsVertCenter;
    TTextStyle m_textStyle = tsRaised;
    TShadeType m_shade = stLight;
    TPresets m_presets = None;
    TJustification m_just = jCenter;
};
