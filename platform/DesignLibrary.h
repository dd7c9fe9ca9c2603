#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

class DesignRecord;

// The four folders of the design library, each holding one kind of design.
enum class DesignFolder { Filter, Signal, ProjectOne, ProjectTwo };

// The per-user design library: one root folder with a subfolder per kind of design. Builds every
// design path, and refuses design names that could leave the folder.
class DesignLibrary {
public:
    struct Entry {
        std::string fileName;  // extension included
        std::chrono::system_clock::time_point modified;
    };

    explicit DesignLibrary(std::filesystem::path root);

    // $XDG_DATA_HOME/Tavrin, or ~/.local/share/Tavrin when XDG_DATA_HOME is unset or relative;
    // the home folder is $HOME when absolute, else the account's entry in the user database.
    // Empty when there is no home folder either.
    static std::filesystem::path defaultRoot();
    // The resources shipped with a program in programFolder: "resources" beside it (build tree)
    // or "../share/tavrin/resources" (installed), the first that holds a "samples" folder;
    // nullopt when neither does.
    static std::optional<std::filesystem::path> resourcesFolderOf(
        const std::filesystem::path& programFolder);
    // The resources of the running executable.
    static std::optional<std::filesystem::path> bundledResourcesFolder();
    // Their "samples" folder: the sample designs.
    static std::optional<std::filesystem::path> bundledSamplesFolder();

    // A design name is a plain file name: not empty, no "/" and no NUL, neither "." nor "..".
    static bool isValidName(std::string_view name);
    // ".filt", ".signal" or ".tavrin".
    static const char* extension(DesignFolder folder);
    // "filter", "signal", "projectOne" or "projectTwo".
    static const char* folderName(DesignFolder folder);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path folder(DesignFolder folder) const;
    // folder + name + extension; nullopt for a name that isValidName refuses.
    std::optional<std::filesystem::path> designPath(DesignFolder folder,
                                                    std::string_view name) const;
    bool exists(DesignFolder folder, std::string_view name) const;

    // Creates the root (with any missing parents) and then the four subfolders where missing;
    // failures are skipped.
    void create() const;
    // Copies each sample design that the library lacks from the samples folder, by the same
    // atomic write as a save; a readable design under a sample's name is never touched, and one
    // that cannot be read (a copy cut short, say) is copied again. A missing source is skipped.
    // Answers the samples that could not be copied, each as "<file name>: <why>" (why as
    // writeFailureText says it); the others are copied all the same. The size and modification
    // time of each copy found sound are kept in ".sample-stamps" at the root: a copy that still
    // has them is not read again, so a start that finds nothing missing reads only that file.
    std::vector<std::string> seedFrom(const std::filesystem::path& samplesFolder) const;
    // The longest design name the folder's file system takes with the folder's extension.
    std::size_t longestName(DesignFolder folder) const;
    // Writes the record as the design of that name in the folder (see writeDesignFile). On
    // failure answers false with why in failure, a phrase for the user: the name refused, the
    // name too long for the folder, or the cause of the failed write (see writeFailureText).
    bool writeDesign(DesignFolder folder, std::string_view name, const DesignRecord& record,
                     std::string& failure) const;
    // The regular files of the folder whose names end in its extension, in directory order.
    std::vector<Entry> list(DesignFolder folder) const;
    // The names of those files alone, read from the folder without looking at each file.
    std::vector<std::string> fileNames(DesignFolder folder) const;
    // The entry list gives for one file of the folder (extension included); none when it is not
    // a regular file of that name.
    std::optional<Entry> entry(DesignFolder folder, const std::string& fileName) const;

private:
    std::filesystem::path root_;
};

}  // namespace tavrin
