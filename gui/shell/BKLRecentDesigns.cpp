/*
 * Keeps the lists directly in the settings, with no copy in memory: add and remove read the list,
 * edit it and write it back whole.
 */
#include "gui/shell/BKLRecentDesigns.h"

#include <QSettings>

namespace tavrin {

namespace {

QString key(DesignFolder folder) {
    return QStringLiteral("RecentDesigns/%1").arg(QLatin1String(DesignLibrary::folderName(folder)));
}

}  // namespace

QStringList BKLRecentDesigns::list(DesignFolder folder) const {
    QStringList names = settings_.value(key(folder)).toStringList();
    names.removeDuplicates();
    return names.mid(0, kLongest);
}

void BKLRecentDesigns::add(DesignFolder folder, const QString& name) {
    QStringList names = list(folder);
    // Removing first avoids a duplicate: adding b to a, b, c gives b, a, c. A new name on a full
    // list pushes out the oldest.
    names.removeAll(name);
    names.prepend(name);
    store(folder, names.mid(0, kLongest));
}

void BKLRecentDesigns::remove(DesignFolder folder, const QString& name) {
    QStringList names = list(folder);
    names.removeAll(name);
    store(folder, names);
}

void BKLRecentDesigns::clear(DesignFolder folder) {
    store(folder, {});
}

void BKLRecentDesigns::store(DesignFolder folder, const QStringList& names) {
    settings_.setValue(key(folder), names);
}

}  // namespace tavrin
