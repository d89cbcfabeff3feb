// The order page on the demo station's data, pressed as a cashier does: a type, a class (its
// large size enters), the medium size, a sugar level, a topping, then the small size.
#include "tests/sale/TouchFixture.h"

#include "core/StationDb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>

namespace {

class ShetTouchDemo : public TouchFixture {
protected:
    // The shown button of a family whose caption begins with the text.
    void pressCaption(const QString& family, const QString& caption)
    {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith(family) && b->isVisibleTo(w) && b->text().startsWith(caption)) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no " << family.toStdString() << " " << caption.toStdString();
    }
};

}  // namespace

TEST_F(ShetTouchDemo, TypeClassMediumSugarToppingThenSmall)
{
    loadDemoData();
    create();
    w->setWindowState(Qt::WindowNoState);
    w->resize(1024, 768);
    w->show();
    pressCaption("TypeInq_", QStringLiteral("茶類"));
    pressCaption("Btn_Pdc", QStringLiteral("紅茶"));
    EXPECT_EQ(saleLines(), QStringList{"D01013|1|35|"});  // the large size
    pressCaption("Btn_PdcA", QStringLiteral("紅茶(中)"));
    pressCaption("Btn_Tast", QStringLiteral("少糖"));
    pressCaption("Btn_Tast", QStringLiteral("珍珠"));
    pressCaption("Btn_PdcA", QStringLiteral("紅茶(小)"));

    // Toppings stand dearest first: 布丁 (19), then 珍珠 (20).
    EXPECT_EQ(saleLines(), (QStringList{"D01012|1|40|0220", "D01011|1|25|"}));
    EXPECT_EQ(col("Temp_No"), (QStringList{QStringLiteral("少糖,"), ""}));
    EXPECT_EQ(col("Taste"), (QStringList{QStringLiteral("珍珠,"), ""}));
    EXPECT_EQ(col("Amt"), (QStringList{"40", "25"}));
    EXPECT_EQ(optionRows("01"), (QStringList{"1|02|0|20", "3|F01|10|60"}));
    EXPECT_TRUE(optionRows("02").isEmpty());
    EXPECT_EQ(boxes(), QStringList());

    // The committed picture of the ordering page, written where the build asks for it.
    w->Timer_Open->stop();
    QApplication::processEvents();
    const QByteArray out = qgetenv("POS_ORDERING_SCREENSHOT");
    if (!out.isEmpty()) {
        EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(out)));
    }
}
