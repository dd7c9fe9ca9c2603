// The coefficient table: it follows the filter designer's design (and undo, and the out-of-date
// mark), copies rows as text and saves the coefficients in every format, read back to the same
// numbers.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "designer_test_main.h"
#include "gui/shell/BKLApplication.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Slurps the file through its stream buffer. A file that can't be opened gives an empty string, so
// a failed save shows up in the callers as numbers that don't match.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CoefficientsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp before the application is built, and GoogleTest then
        // skips the test body, so no test runs with a null app.
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<BKLApplication>(root, std::nullopt, &settings);
    }

    BKLWinFilterDesign& designer() { return app->winFilterDesign(); }
    BKLWinFilterCoefficients& table() { return app->winFilterCoefficients(); }
    // Looked up by object name; findChild gives null if the name changes, and the tests use the
    // result unchecked.
    QTableView* view() { return table().findChild<QTableView*>("table"); }
    // A 25-tap low pass at 0.3 in Norm and the width given (0 Double, 5 16-bit).
    void design(int width, const char* cutoff = "0.3") {
        auto* units = designer().findChild<QComboBox*>("unitsPopUp");
        units->setCurrentIndex(0);
        // setCurrentIndex alone doesn't emit activated, which Qt keeps for a choice by the user,
        // so the signal is emitted by hand to act as that choice.
        emit units->activated(0);
        auto* precision = designer().findChild<QComboBox*>("bitWidthPopUp");
        precision->setCurrentIndex(width);
        emit precision->activated(width);
        auto* field = designer().findChild<QLineEdit*>("thetaCutoffField");
        field->setText(cutoff);
        designer().pressDesignFilterBut();
    }
    QString cell(int row, int column) {
        return view()->model()->index(row, column).data().toString();
    }

    // Declaration order matters: root and settings are built from dir's path, and app, declared
    // last, is destroyed first, while the settings it was given a pointer to and the directory
    // still exist.
    QTemporaryDir dir;
    fs::path root{fs::path(dir.path().toStdString()) / "Tavrin"};
    QSettings settings{dir.filePath("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<BKLApplication> app;
};

TEST_F(CoefficientsTest, TheTableFollowsEveryDesignUndoAndTheOutOfDateMark) {
    table().showBKLWinFilterCoefficients();
    EXPECT_EQ(view()->model()->rowCount(), 0);
    design(5);
    const BKLFilterDesignerModel& model = app->filterDesignModel();
    ASSERT_EQ(view()->model()->rowCount(), 25);
    // Both ends and the centre of the 25 taps, (25 - 1) / 2 = 12.
    for (int n : {0, 12, 24}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(cell(n, 0).toInt(), n);
        // Exact equality: the cell's text must carry enough digits to parse back to the identical
        // double.
        EXPECT_EQ(cell(n, 1).toDouble(), model.filterCoefficients()[n]);
        EXPECT_EQ(cell(n, 2).toDouble(), model.filterPrecisionCoefficients()[n]);
        EXPECT_EQ(cell(n, 3).toInt(), model.integerCoefficients()[n]);
    }
    // The centre tap sits at the 16-bit maximum, 2^15 - 1.
    EXPECT_EQ(cell(12, 3), "32767");
    // A Double design has no integers; its doubles are listed all the same.
    design(0);
    EXPECT_EQ(cell(12, 3), "");
    EXPECT_EQ(cell(12, 1).toDouble(), model.filterCoefficients()[12]);
    // Undo goes back to the 16-bit design, and the table with it.
    designer().undoStack()->undo();
    EXPECT_EQ(cell(12, 3), "32767");
    // Typing mutes the table until the next design.
    QLineEdit* cutoff = designer().findChild<QLineEdit*>("thetaCutoffField");
    // Real key events make the line edit emit textEdited, which the setText in design() does not.
    QTest::keyClicks(cutoff, "1");
    EXPECT_FALSE(view()->toolTip().isEmpty());
}

TEST_F(CoefficientsTest, CopyTakesTheSelectedRowsOrAllAsTabSeparatedText) {
    design(5);
    const QStringList all = table().copiedText().split('\n', Qt::SkipEmptyParts);
    // The header plus 25 rows; skipping empty parts drops the piece after a final newline. Row n
    // is therefore at index n + 1, so 12 is at 13.
    ASSERT_EQ(all.size(), 26);
    EXPECT_EQ(all[0], "n\tDouble\tQuantised\tInteger");
    EXPECT_TRUE(all[13].startsWith("12\t"));
    EXPECT_TRUE(all[13].endsWith("\t32767"));
    view()->selectRow(3);
    const QStringList one = table().copiedText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(one.size(), 2);
    EXPECT_TRUE(one[1].startsWith("3\t"));
    table().copyRows();
    EXPECT_EQ(QApplication::clipboard()->text(), table().copiedText());
}

TEST_F(CoefficientsTest, SaveAsWritesEveryFormatBackToTheSameNumbers) {
    design(5);
    const BKLFilterDesignerModel& model = app->filterDesignModel();
    const fs::path csv = fs::path(dir.path().toStdString()) / "lp.csv";
    // An empty return means success, otherwise it holds a message. The flag picks what is written:
    // false the integers, true the doubles.
    ASSERT_EQ(table().saveCoefficients(QString::fromStdString(csv.string()), false), "");
    std::string text = readFile(csv);
    std::stringstream integers(text);
    for (std::int32_t q : model.integerCoefficients()) {
        long read = 0;
        integers >> read;
        EXPECT_EQ(read, q);
        // Steps over the one separator after each number, whatever character it is; the next
        // extraction skips leading whitespace itself.
        integers.ignore(1);
    }
    const fs::path doubles = fs::path(dir.path().toStdString()) / "lpd.csv";
    ASSERT_EQ(table().saveCoefficients(QString::fromStdString(doubles.string()), true), "");
    std::stringstream reals(readFile(doubles));
    for (double c : model.filterCoefficients()) {
        double read = 0;
        reals >> read;
        EXPECT_EQ(read, c);
        reals.ignore(1);
    }
    for (const char* name : {"lp.h", "lp.py", "lp.m", "lp.json"}) {
        SCOPED_TRACE(name);
        const fs::path path = fs::path(dir.path().toStdString()) / name;
        EXPECT_EQ(table().saveCoefficients(QString::fromStdString(path.string()), true), "");
        // file_size throws if the file is missing, which also fails the test.
        EXPECT_TRUE(fs::file_size(path) > 100);
    }
    // The .txt ending is none of those saved above, and the refusal must come back as a non-empty
    // message.
    EXPECT_FALSE(table().saveCoefficients(QString::fromStdString((root / "x.txt").string()), true)
                     .isEmpty());
}

}  // namespace
}  // namespace tavrin
