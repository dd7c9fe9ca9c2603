#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QSettings;
class QWidget;

namespace Ui {
class BKLPrefController;
}

namespace tavrin {

// The six start-up preferences: which windows open when the application starts. Reads them
// (a stored value wins over the registered default), opens the preferred windows in their
// order, and keeps the preferences window whose checkboxes store them. A change takes effect at
// the next start; no window opens or closes when a box changes.
class BKLPrefController : public QObject {
    Q_OBJECT

public:
    // The windows a preference opens, in the order they open at start-up.
    enum Window {
        FilterDesign,
        SignalDesign,
        FilterInspector,
        SignalInspector,
        ProjectOne,
        ProjectTwo,
        kWindowCount
    };

    struct Preference {
        const char* key;         // the settings key
        bool registeredDefault;  // the value while none is stored
        const char* checkbox;    // the object name of its checkbox
    };
    static const std::array<Preference, kWindowCount> kPreferences;

    explicit BKLPrefController(QSettings& settings);
    ~BKLPrefController() override;

    bool preference(Window window) const;
    bool filterDesignPref() const { return preference(FilterDesign); }
    bool signalDesignPref() const { return preference(SignalDesign); }
    bool filterInspectorPref() const { return preference(FilterInspector); }
    bool signalInspectorPref() const { return preference(SignalInspector); }
    bool projectOnePref() const { return preference(ProjectOne); }
    bool projectTwoPref() const { return preference(ProjectTwo); }

    // How a window is opened; a window without one is passed over at start-up.
    void setShowWindow(Window window, std::function<void()> show);
    // Opens, in order, each window whose preference is true and that can be shown.
    void openPreferredWindows() const;

    // Shows the preferences window, made on first use and reused.
    void setPrefControllerWin();
    // The preferences window, once setPrefControllerWin has made it.
    QWidget* prefControllerWindow() const { return prefControllerWindow_.get(); }

    void changeFilterDesignPref(bool on) { store(FilterDesign, on); }
    void changeSignalDesignPref(bool on) { store(SignalDesign, on); }
    void changeFilterInspectorPref(bool on) { store(FilterInspector, on); }
    void changeSignalInspectorPref(bool on) { store(SignalInspector, on); }
    void changeProjectOnePref(bool on) { storeExclusive(ProjectOne, ProjectTwo, on); }
    void changeProjectTwoPref(bool on) { storeExclusive(ProjectTwo, ProjectOne, on); }

private:
    void makePrefControllerWindow();
    QCheckBox* checkbox(Window window) const;
    void store(Window window, bool on);
    // One project window serves both kinds: turning one project box on turns the other off.
    void storeExclusive(Window window, Window other, bool on);

    QSettings& defaults_;
    std::array<std::function<void()>, kWindowCount> showWindow_;
    std::unique_ptr<QWidget> prefControllerWindow_;
    std::unique_ptr<Ui::BKLPrefController> ui_;
};

}  // namespace tavrin
