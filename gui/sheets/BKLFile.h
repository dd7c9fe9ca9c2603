#pragma once

#include <string>

namespace tavrin {

// One row of the open sheet: a design file of a library folder and its modification date.
class BKLFile {
public:
    BKLFile() = default;
    BKLFile(std::string fileName, std::string fileDate)
        : fileName_(std::move(fileName)), fileDate_(std::move(fileDate)) {}

    // The file's name in its folder, extension included.
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string fileName) { fileName_ = std::move(fileName); }
    // The modification date as shown, "MMM d, yyyy, h:mm a".
    const std::string& fileDate() const { return fileDate_; }
    void setFileDate(std::string fileDate) { fileDate_ = std::move(fileDate); }

    // The field named by a column identifier, "fileName" or "fileDate"; empty for any other key.
    const std::string& valueForKey(const std::string& key) const;

private:
    std::string fileName_;
    std::string fileDate_;
};

}  // namespace tavrin
