// The Help menu: the manual found in the installed layout, the two web sites from their
// settings, and an alert naming the path or address whenever one cannot be opened.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <vector>

#include "designer_test_main.h"
#include "gui/shell/BKLApplication.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Compares the whole action text and gives null when no title matches, so callers check the result
// before they trigger it.
QAction* item(QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions())
        if (action->text() == title) return action;
    return nullptr;
}

// The alerts Help has put up, as "text | detail".
QStringList helpAlerts() {
    // Only visible boxes named "helpAlert" count. A box that was closed drops out of the list even
    // while its object still exists, which lets a test close one alert and then look for the next.
    QStringList alerts;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget);
            box && box->isVisible() && box->objectName() == "helpAlert")
            alerts << box->text() + " | " + box->informativeText();
    return alerts;
}

// An installed prefix: the program in bin/, its resources in share/tavrin/resources.
class HelpTest : public ::testing::Test {
protected:
    // The directory is asserted first: an invalid QTemporaryDir has an empty path, and the folders
    // below would then be made relative to the working directory.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fs::create_directories(prefix / "bin");
        fs::create_directories(resources / "samples");
        // The temporary stream closes at the end of the statement, so the file is on disk before a
        // test looks for it. Its content hardly matters, since the recorder takes the URL and no
        // viewer reads the file.
        std::ofstream(resources / "TavrinUserManual.pdf") << "%PDF-1.4";
    }

    void TearDown() override { closeAlerts(); }

    // Closes each top-level message box whatever its object name, so the About box goes as well,
    // and then handles the events that closing queued. From TearDown() it also runs after a failed
    // assertion, which keeps one test's boxes out of the next.
    static void closeAlerts() {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget)) widget->close();
        QApplication::processEvents();
    }

    // The application as the installed program makes it, handing URLs to a recorder.
    std::unique_ptr<BKLApplication> installedApplication(bool opens = true) {
        // A missing folder is recorded with EXPECT, since ASSERT cannot be used in a function that
        // returns a value. The application is then built without a samples folder instead of
        // dereferencing an empty optional.
        const std::optional<fs::path> found = DesignLibrary::resourcesFolderOf(prefix / "bin");
        EXPECT_TRUE(found);
        auto app = std::make_unique<BKLApplication>(
            base / "library", found ? std::optional(*found / "samples") : std::nullopt, &settings);
        // The opener writes into the fixture, so the application must not outlive it; each test
        // holds it in a local. Passing opens = false plays a desktop that refuses every URL,
        // although the URL is still recorded.
        app->menuController().setUrlOpener([this, opens](const QUrl& url) {
            opened.push_back(url);
            return opens;
        });
        return app;
    }

    // The order of these members matters: base is built from dir, prefix from base, resources from
    // prefix, and settings lies inside dir.
    QTemporaryDir dir;
    fs::path base{dir.path().toStdString()};
    fs::path prefix{base / "prefix"};
    fs::path resources{prefix / "share" / "tavrin" / "resources"};
    QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
    std::vector<QUrl> opened;
};

TEST_F(HelpTest, TheManualOpensFromTheInstalledResources) {
    // The expected folder is made canonical because the lookup returns a resolved path, which can
    // differ from the temporary path where that contains symbolic links.
    EXPECT_EQ(DesignLibrary::resourcesFolderOf(prefix / "bin"), fs::weakly_canonical(resources));
    auto app = installedApplication();
    QAction* manual = item(app->menuController().helpMenu(), "Tavrin User Manual");
    ASSERT_NE(manual, nullptr);
    manual->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(
                             (fs::weakly_canonical(resources) / "TavrinUserManual.pdf").string())));
    EXPECT_TRUE(helpAlerts().isEmpty());
}

TEST_F(HelpTest, AManualThatCannotBeOpenedIsReportedWithItsPath) {
    const QString path =
        QString::fromStdString((fs::weakly_canonical(resources) / "TavrinUserManual.pdf").string());
    {
        // The block ends the first application before the manual is removed and a second one is
        // built.
        auto app = installedApplication(false);
        app->menuController().viewManual();
        EXPECT_EQ(opened.size(), 1u);
        EXPECT_EQ(helpAlerts(), QStringList("No PDF viewer could open the user manual. | " + path));
    }
    // Both records are reset here, or the first alert and the first URL would be counted again
    // below.
    closeAlerts();
    opened.clear();
    fs::remove(resources / "TavrinUserManual.pdf");
    auto app = installedApplication();
    app->menuController().viewManual();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(helpAlerts(), QStringList("The user manual cannot be found. | " + path));

    closeAlerts();
    // This controller is never told of any resources. The manual must still end in exactly one
    // alert without reaching the opener; only the number of alerts is checked, not the wording.
    BKLMenuController menus;
    menus.setUrlOpener([this](const QUrl& url) { return opened.push_back(url), true; });
    menus.viewManual();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(helpAlerts().size(), 1);
}

TEST_F(HelpTest, WebSiteItemsFollowTheirSettings) {
    auto app = installedApplication();
    BKLMenuController& menus = app->menuController();
    QAction* product = item(menus.helpMenu(), "Tavrin Web Site");
    QAction* maker = item(menus.helpMenu(), "Brakel Web Site");
    ASSERT_NE(product, nullptr);
    ASSERT_NE(maker, nullptr);
    // No address is invented: the items hide until one is set.
    EXPECT_FALSE(product->isVisible());
    EXPECT_FALSE(maker->isVisible());
    // Calling the handler directly passes by the hidden item, and without an address it must still
    // open nothing.
    menus.viewTavrinWebsite();
    EXPECT_TRUE(opened.empty());

    settings.setValue("TavrinWebsiteKey", "https://tavrin.example/");
    settings.setValue("BrakelWebsiteKey", "maker.example");
    // The items already exist, so their visibility has to be brought up to date after the settings
    // change.
    menus.updateHelpItems();
    EXPECT_TRUE(product->isVisible());
    EXPECT_TRUE(maker->isVisible());
    product->trigger();
    maker->trigger();
    EXPECT_EQ(opened,
              (std::vector<QUrl>{QUrl("https://tavrin.example/"), QUrl("http://maker.example")}));
    EXPECT_TRUE(helpAlerts().isEmpty());
}

TEST_F(HelpTest, AWebSiteThatCannotBeOpenedIsReportedWithItsAddress) {
    auto app = installedApplication(false);
    settings.setValue("TavrinWebsiteKey", "https://tavrin.example/help");
    settings.setValue("BrakelWebsiteKey", "http://[broken");
    app->menuController().viewTavrinWebsite();
    EXPECT_EQ(helpAlerts(),
              QStringList("No browser could open the web site. | https://tavrin.example/help"));
    closeAlerts();
    opened.clear();
    // The unclosed bracket makes the URL invalid, so the opener is never asked and the alert shows
    // the address just as it was stored.
    app->menuController().viewBrakelWebsite();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(helpAlerts(), QStringList("The web address is not valid. | http://[broken"));
}

TEST_F(HelpTest, AboutNamesTheVersion) {
    auto app = installedApplication();
    QAction* about = item(app->menuController().helpMenu(), "About Tavrin");
    ASSERT_NE(about, nullptr);
    about->trigger();
    QMessageBox* box = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<QMessageBox*>(widget);
            candidate && candidate->isVisible())
            box = candidate;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Tavrin " TAVRIN_VERSION));
    // An empty version would let the comparison above pass with "Tavrin " alone, so it is ruled
    // out separately.
    EXPECT_FALSE(QStringLiteral(TAVRIN_VERSION).isEmpty());
}

}  // namespace
}  // namespace tavrin
