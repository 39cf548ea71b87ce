// The "File Merge" page: the user picks a folder of the PC, chooses one CSV file of it as the
// first file, lets the page find every CSV file there with the same ID layout, selects some of
// them, types a name and merges them into a new file in the same folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/PropertySheet.h"
#include "tools/merge/MergedFile.h"

namespace platform::ui {
class ReportListControl;
}

// The record behind one item of either list.
struct FileListItem {
    std::string name;  // without folder
    std::string date;  // last write, local time "%m/%d/%Y %I:%M %p"
    std::string type;  // the datalogger file type (folder list), empty (matching list)
};

class CFileMergePage : public platform::ui::PropertyPage {
public:
    CFileMergePage();
    ~CFileMergePage() override;

    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool OnInitDialog() override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    void OnBnClickedSelectDirectory();
    void OnBnClickedRefreshDirectory();
    void OnEnKillfocusFolder();
    void OnNMClickFolderList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnNMClickMatchingList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnNMDblclkFolderList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnNMDblclkMatchingList(platform::ui::NotifyInfo& info, platform::ui::LResult* result);
    void OnBnClickedSearchMatchingFiles();
    void OnBnClickedMergeSelectedFiles();

    void FillDirectoryList(const std::string& folder);
    void FillMatchingList(const std::string& firstName);
    // The file of that name in m_strFolder as a stream of its layout key; the file-error
    // message when it cannot be opened (it then counts with the empty key).
    std::unique_ptr<tools::merge::LayoutKeySource> OpenLayoutKey(const std::string& name,
                                                                 bool reportError);
    // Merges the selected files (in list order) into the file named in edit 1073.
    void MergeFiles(const std::vector<std::string>& names);
    void SetupListColumns(platform::ui::ReportListControl& list);

    std::string m_strFolder;

    // The CSV files of a folder in name order (without regard to case), each with its last
    // write time; the type is read when withType is set.
    static std::vector<FileListItem> ListCsvFiles(const std::string& folder, bool withType);
    // The type column of a datalogger CSV file: when its first line starts with "Filename" (any
    // case), the second field of its second line; else empty. At most the first two lines are
    // read; nothing when the file cannot be opened or its first line is empty.
    static std::optional<std::string> ReadFileType(const std::string& path);

private:
    platform::ui::ReportListControl* FolderList() const;
    platform::ui::ReportListControl* MatchingList() const;
    void FillFileListControl(platform::ui::ReportListControl& list,
                             std::vector<FileListItem> items);
    void OpenItemAtMark(platform::ui::ReportListControl* list);

    // The records of each list's items (item data points at them).
    std::vector<std::unique_ptr<FileListItem>> m_folderItems;
    std::vector<std::unique_ptr<FileListItem>> m_matchingItems;
};
