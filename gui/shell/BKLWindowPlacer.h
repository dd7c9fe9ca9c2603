#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <map>

class QSettings;
class QWidget;

namespace tavrin {

// Where the application's windows appear: each where it was at the end of the last run (on a
// screen present now), or else cascaded from the first, so that no two start at one point.
class BKLWindowPlacer : public QObject {
    Q_OBJECT

public:
    // How far each window without a remembered place stands from the one before.
    static constexpr int kCascadeStep = 32;

    explicit BKLWindowPlacer(QSettings& settings);

    // Places window when it is first shown; key names its geometry in the settings.
    void manage(QWidget* window, const QString& key);
    // Stores the geometry of every managed window that has been shown.
    void saveAll() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Managed {
        QString key;
        bool placed = false;
    };

    void place(QWidget* window, Managed& managed);
    // Whether the window's frame stands on one of the screens present.
    static bool isOnAScreen(const QWidget* window);

    QSettings& settings_;
    std::map<QWidget*, Managed> windows_;
    int cascaded_ = 0;
};

}  // namespace tavrin
