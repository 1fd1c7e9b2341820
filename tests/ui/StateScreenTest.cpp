/*
 * Loads a StateScreen with different properties and looks up its parts by object name to see what
 * it built. The button exists in each state and is only hidden without a title, while the symbol
 * item is absent when no symbol is given. Each row gets a harness of its own, so nothing carries
 * over from the row before.
 */
#include "support/QuickHarness.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korvel::test::QuickHarness;

namespace {

// The properties land inside the braces after the message, so they must be QML bindings parted by
// semicolons; an empty string leaves the defaults.
QByteArray stateScreen(const QByteArray& properties)
{
    return "import QtQuick\nimport Korvel.Ui\nStateScreen { title: \"No Device\"; message: \"Connect the device.\"; "
        + properties + " }\n";
}

} // namespace

// The page states differ only in what they say and whether they offer an action.
TEST(StateScreen, ShowsTheButtonOnlyWithItsTitleAndReportsItsClick)
{
    struct Case {
        const char* what;
        const char* properties;
        bool button;
    };
    const Case cases[] = {
        { "no action", "", false },
        { "an action", "buttonTitle: \"Open Settings\"", true },
        { "an emphasised action", "buttonTitle: \"Open Settings\"; emphasised: true", true },
    };
    for (const auto& c : cases) {
        QuickHarness h;
        ASSERT_TRUE(h.show(stateScreen(c.properties))) << c.what << h.qml.warnings.join(u'\n').toStdString();
        EXPECT_TRUE(h.qml.warnings.isEmpty()) << c.what << h.qml.warnings.join(u'\n').toStdString();
        auto* button = korvel::test::findItem(h.root.get(), QStringLiteral("stateButton"));
        ASSERT_TRUE(button) << c.what;
        EXPECT_EQ(button->isVisible(), c.button) << c.what;

        // The signal is named by string because the root's class comes from QML and offers no C++
        // member to point to.
        QSignalSpy clicked(h.root.get(), SIGNAL(buttonClicked()));
        // A hidden button must refuse the click: without a title clickItem gives false and the spy
        // stays at 0.
        EXPECT_EQ(h.clickItem(QStringLiteral("stateButton")), c.button) << c.what;
        EXPECT_EQ(clicked.count(), c.button ? 1 : 0) << c.what;
    }
}

// The media page draws its symbols in the state grey; the world-time pages show their picture as
// drawn. No symbol leaves the space empty.
TEST(StateScreen, DrawsTheSymbolTintedOrAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile svg(dir.filePath(QStringLiteral("symbol.svg")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="52" height="52"><rect width="52" height="52"/></svg>)");
    svg.close();
    // The encoded form turns spaces and double quotes in the path into percent codes, so the path
    // cannot end the QML string it is put into.
    const QByteArray url = QUrl::fromLocalFile(svg.fileName()).toEncoded();

    struct Case {
        const char* what;
        QByteArray properties;
        const char* drawnAs; // empty: no symbol
    };
    const Case cases[] = {
        { "tinted", "symbol: \"" + url + "\"", "TemplateIcon" },
        { "as drawn", "symbol: \"" + url + "\"; symbolTinted: false", "RoundedImage" },
        { "none", "", "" },
    };
    for (const auto& c : cases) {
        QuickHarness h;
        ASSERT_TRUE(h.show(stateScreen(c.properties))) << c.what << h.qml.warnings.join(u'\n').toStdString();
        auto* symbol = korvel::test::findItem(h.root.get(), QStringLiteral("stateSymbol"));
        // This row ends here, as there is no item whose class could be read below.
        if (QByteArray(c.drawnAs).isEmpty()) {
            EXPECT_FALSE(symbol) << c.what;
            continue;
        }
        ASSERT_TRUE(symbol) << c.what;
        // A type written in QML gets a generated suffix on its class name, as in
        // TemplateIcon_QMLTYPE_7, so only the start is compared.
        EXPECT_TRUE(QByteArray(symbol->metaObject()->className()).startsWith(c.drawnAs))
            << c.what << " drawn as " << symbol->metaObject()->className();
    }
}
