#include "TestApplication.h"

#include "common/DeferredStyleIcons.h"

#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// The style underneath, counting the icons asked of it.
class CountingStyle final : public QProxyStyle {
public:
    CountingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    { }
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override
    {
        ++asked;
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    mutable int asked = 0;
};

} // namespace

// The application's style makes each standard icon when it is first drawn,
// and it is then the underlying style's own.
class DeferredStyleIconsTest final : public QObject {
    Q_OBJECT

private slots:
    void iconsAreMadeWhenDrawnAndAreTheStylesOwn()
    {
        auto *counting = new CountingStyle;
        DeferredStyleIcons style(counting);
        std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));

        const QList<QStyle::StandardPixmap> icons{QStyle::SP_ToolBarHorizontalExtensionButton,
            QStyle::SP_MessageBoxCritical, QStyle::SP_DialogOkButton, QStyle::SP_ArrowBack};
        QList<QIcon> made;
        {
            // A widget that goes before its icon is drawn takes nothing with it.
            QWidget widget;
            for (const QStyle::StandardPixmap icon : icons)
                made << style.standardIcon(icon, nullptr, &widget);
        }
        QCOMPARE(counting->asked, 0);

        for (qsizetype i = 0; i < icons.size(); ++i) {
            const QIcon copy = made.at(i);
            const QIcon own = plain->standardIcon(icons.at(i));
            QCOMPARE(copy.isNull(), own.isNull());
            QCOMPARE(copy.availableSizes(), own.availableSizes());
            for (const qreal ratio : {1.0, 2.0})
                QCOMPARE(copy.pixmap(QSize(16, 16), ratio).toImage(), own.pixmap(QSize(16, 16), ratio).toImage());
        }
        // Once each: copies share what was made.
        QCOMPARE(counting->asked, int(icons.size()));
        made.first().pixmap(QSize(32, 32));
        QCOMPARE(counting->asked, int(icons.size()));
    }
};

VANTREEL_TEST_MAIN(DeferredStyleIconsTest)
#include "test_deferred_style_icons.moc"
