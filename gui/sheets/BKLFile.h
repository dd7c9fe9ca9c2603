#pragma once

#include <chrono>
#include <string>

namespace tavrin {

// One row of the open sheet: a design file of a library folder and its modification date.
class BKLFile {
public:
    BKLFile() = default;
    BKLFile(std::string fileName, std::string fileDate,
            std::chrono::system_clock::time_point modified = {})
        : fileName_(std::move(fileName)), fileDate_(std::move(fileDate)), modified_(modified) {}

    // The file's name in its folder, extension included.
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
    // The modification date as shown, "MMM d, yyyy, h:mm a".
    const std::string& fileDate() const { return fileDate_; }
    void setFileDate(std::string fileDate) { fileDate_ = std::move(fileDate); }

    // The modification time the date was formatted from: the date column sorts by it, since
    // its text does not sort in time order.
    std::chrono::system_clock::time_point modified() const { return modified_; }

    // The field named by a column identifier, "fileName" or "fileDate"; empty for any other key.
    const std::string& valueForKey(const std::string& key) const;

private:
    std::string fileName_;
    std::string fileDate_;
    std::chrono::system_clock::time_point modified_;
};

}  // namespace tavrin
