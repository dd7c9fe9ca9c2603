// Work put off until the windows opened at start-up have been painted: the wisdom job waits for
// it, and --quit-after-start quits on it.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <memory>

#include "designer_test_main.h"
#include "gui/shell/after_first_paint.h"

namespace tavrin {
namespace {

// A window that counts its paints.
class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(AfterFirstPaint, RunsOnceAfterEveryVisibleWindowHasBeenPainted) {
    CountingWindow first, second, hidden;
    first.show();
    second.show();
    int runs = 0;
    int firstPaintsThen = 0, secondPaintsThen = 0;
    afterFirstPaint({&first, &second, &hidden}, [&] {
        ++runs;
        firstPaintsThen = first.paints;
        secondPaintsThen = second.paints;
    });
    EXPECT_EQ(runs, 0) << "the work ran before the event loop painted anything";
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000)) << "the work never ran";
    EXPECT_GE(firstPaintsThen, 1);
    EXPECT_GE(secondPaintsThen, 1);
    // A later paint does not run it again; the hidden window was never waited for.
    first.update();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(hidden.paints, 0);
}

TEST(AfterFirstPaint, RunsQueuedWhenNoWindowIsVisibleOrTheLastIsClosedForGood) {
    int runs = 0;
    afterFirstPaint({}, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "the work ran inside the call";
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));

    auto gone = std::make_unique<CountingWindow>();
    gone->show();
    afterFirstPaint({gone.get()}, [&] { ++runs; });
    gone.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 2; }, 5000))
        << "a window destroyed before its paint kept the work waiting";
}

// Holds back a window's paint events from the filters installed before it.
class SwallowPaints : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
};

TEST(AfterFirstPaint, RunsAtTheLatestGivenWhenAWindowIsNeverPainted) {
    CountingWindow unseen;
    unseen.show();
    int runs = 0;
    afterFirstPaint(
        {&unseen}, [&] { ++runs; }, std::chrono::milliseconds(200));
    SwallowPaints swallow;
    unseen.installEventFilter(&swallow);
    QTest::qWait(100);
    EXPECT_EQ(runs, 0) << "the work ran before the window was painted or the time was up";
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000)) << "the work never ran";
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tavrin
