/*
 * Hands jobs to a private pool whose single thread keeps them in order.
 */
#include "gui/browse/BKLLibraryReader.h"

namespace tavrin {

BKLLibraryReader::BKLLibraryReader() {
    pool_.setMaxThreadCount(1);
    pool_.setObjectName(QStringLiteral("library reader"));
}

BKLLibraryReader::~BKLLibraryReader() {
    // Cleared first, or the wait would last through every queued job.
    pool_.clear();
    pool_.waitForDone();
}

void BKLLibraryReader::run(std::function<void()> job) {
    pool_.start(std::move(job));
}

void BKLLibraryReader::waitForDone() {
    pool_.waitForDone();
}

}  // namespace tavrin
