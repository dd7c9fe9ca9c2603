#pragma once

#include <QThreadPool>
#include <functional>

namespace tavrin {

// The one background thread on which the browsing windows read design files: jobs run one at a
// time in the order given, so the disk is read as one stream and the GUI thread never waits.
class BKLLibraryReader {
public:
    BKLLibraryReader();
    // Drops the jobs not yet begun and waits for the one running.
    ~BKLLibraryReader();
    BKLLibraryReader(const BKLLibraryReader&) = delete;
    BKLLibraryReader& operator=(const BKLLibraryReader&) = delete;

    // Runs job on the reading thread after the jobs given before it.
    void run(std::function<void()> job);
    // Waits until every job given so far has ended.
    void waitForDone();

private:
    QThreadPool pool_;
};

}  // namespace tavrin
