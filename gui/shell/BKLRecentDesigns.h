#pragma once

#include <QString>
#include <QStringList>

#include "platform/DesignLibrary.h"

class QSettings;

namespace tavrin {

// The designs last opened or saved, per library folder, newest first, kept in the settings so
// that File › Open Recent lists them across starts.
class BKLRecentDesigns {
public:
    static constexpr int kLongest = 10;

    explicit BKLRecentDesigns(QSettings& settings) : settings_(settings) {}

    QStringList list(DesignFolder folder) const;
    // Puts name first, once, and forgets what falls beyond the tenth.
    void add(DesignFolder folder, const QString& name);
    void remove(DesignFolder folder, const QString& name);
    void clear(DesignFolder folder);

private:
    void store(DesignFolder folder, const QStringList& names);

    QSettings& settings_;
};

}  // namespace tavrin
