// The file-type dialogs of TALVO 9, TALVO 7, TALVO FD and KVL: LINEAR, LINEAR + CUSTOM POINTS,
// 2D, 2D + CUSTOM POINTS, 3D and BOILER. One frame (file name, inspection texts, prefix,
// pattern, notes file; Create File: name, checks, notes, writer) and each dialog's own fields,
// lists and checks. Every one writes the UFH creation layout.
#pragma once

#include <string>
#include <vector>

#include "filecreate/CustomPointDlg.h"
#include "filecreate/FileTypeDialog.h"
#include "filecreate/UfhChecks.h"
#include "filecreate/UfhLayout.h"
#include "resources/resource.h"

class CUfhFileTypeDialog : public CFileTypeDialog {
public:
    std::string m_strFileName, m_strDescription, m_strLocation, m_strInspectorId, m_strPrefix,
        m_strPattern, m_strNotesFile;
    std::vector<std::string> m_arrNotes;  // the note lines read on Create File

    void OnOK() override;
    void OnSelectNotesFile();
    // Fills m_arrNotes from the notes file; false for a file of another type.
    bool ReadNotesFile(const std::string& path);
    bool CheckValues();
    bool WriteDataloggerFile();
    const platform::ui::MessageMap& GetMessageMap() const override;

protected:
    CUfhFileTypeDialog(int templateId, int prefixLimit) : CFileTypeDialog(templateId),
                                                          m_prefixLimit(prefixLimit) {}
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    virtual std::vector<std::string> Patterns() const;
    // The type's own checks and file values.
    virtual void TakeChecks(filecreate::UfhCheckInput& in) const = 0;
    // Checks of the type's own after the shared ones; true when they pass.
    virtual bool CheckTypeValues() { return true; }
    // Whether the dialog stays open after the user kept an existing file or the write failed
    // (the manual grid types, whose hand-edited labels are at stake).
    virtual bool StaysOpenUnlessWritten() const { return false; }
    virtual void TakeValues(filecreate::UfhFileInfo& info) const = 0;

private:
    int m_prefixLimit;
};

// A dialog with the custom point choice: the preset list 1130, the text beside it and the
// Manual preset's custom point dialog.
template <class Base>
class CUfhCustomPointDialog : public Base {
public:
    CustomPointChoice m_customPoints;

    void OnSelchangeCustomPoint() {
        this->UpdateData(true);
        m_customPoints.Apply(this->SelectedText(IDC_FC_COMBO_PRESET));
        this->UpdateData(false);
    }
    const platform::ui::MessageMap& GetMessageMap() const override {
        using namespace platform::ui;
        static const MessageMap map(&CUfhFileTypeDialog::GetMessageMap(),
                                    {Handle(Notify::SelChange, IDC_FC_COMBO_PRESET,
                                            &CUfhCustomPointDialog::OnSelchangeCustomPoint)});
        return map;
    }

protected:
    CUfhCustomPointDialog(int listTextId, int templateId, int prefixLimit)
        : Base(templateId, prefixLimit), m_customPoints(listTextId) {}
};

class CFileTypeLinearTALVO : public CUfhFileTypeDialog {
public:
    CFileTypeLinearTALVO() : CFileTypeLinearTALVO(IDD_FILETYPE_LINEAR_TALVO, 19) {}
    std::string m_strStartCol, m_strEndCol, m_strColStep;

protected:
    CFileTypeLinearTALVO(int templateId, int prefixLimit)
        : CUfhFileTypeDialog(templateId, prefixLimit) {}
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    std::vector<std::string> Patterns() const override;
    void TakeChecks(filecreate::UfhCheckInput& in) const override;
    void TakeValues(filecreate::UfhFileInfo& info) const override;
};

class CFileTypeLinearCPTALVO : public CUfhCustomPointDialog<CFileTypeLinearTALVO> {
public:
    CFileTypeLinearCPTALVO();
    std::string m_str1stInc;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    std::vector<std::string> Patterns() const override;
    void TakeValues(filecreate::UfhFileInfo& info) const override;
};

class CFileType2DTALVO : public CUfhFileTypeDialog {
public:
    CFileType2DTALVO() : CFileType2DTALVO(IDD_FILETYPE_2D_TALVO, 18) {}
    std::string m_strStartCol, m_strEndCol, m_strStartRow, m_strEndRow, m_str1stInc,
        m_strColStep, m_strRowStep;

protected:
    CFileType2DTALVO(int templateId, int prefixLimit)
        : CUfhFileTypeDialog(templateId, prefixLimit) {}
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void TakeChecks(filecreate::UfhCheckInput& in) const override;
    void TakeValues(filecreate::UfhFileInfo& info) const override;
};

class CFileType2DCPTALVO : public CUfhCustomPointDialog<CFileType2DTALVO> {
public:
    CFileType2DCPTALVO();
    std::string m_str2ndInc;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void TakeChecks(filecreate::UfhCheckInput& in) const override;
    void TakeValues(filecreate::UfhFileInfo& info) const override;
};

class CFileType3DTALVO : public CFileType2DTALVO {
public:
    CFileType3DTALVO();
    std::string m_str2ndInc, m_strStartElev, m_strEndElev, m_strElevStep;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void TakeChecks(filecreate::UfhCheckInput& in) const override;
    void TakeValues(filecreate::UfhFileInfo& info) const override;
};

class CFileTypeBoilerTALVO : public CUfhCustomPointDialog<CUfhFileTypeDialog> {
public:
    CFileTypeBoilerTALVO();
    std::string m_str1stInc, m_str2ndInc, m_strStartElev, m_strEndElev, m_strStartTube,
        m_strEndTube, m_strElevUnits, m_strTubeStep, m_strElevStep;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void TakeChecks(filecreate::UfhCheckInput& in) const override;
    void TakeValues(filecreate::UfhFileInfo& info) const override;
};

// MANUAL: the user types the identifiers, one per line; the file holds an empty reading row
// for each.
class CFileTypeManualTALVO : public CUfhFileTypeDialog {
public:
    CFileTypeManualTALVO();
    std::string m_strIdList;
    std::vector<std::string> m_arrIds;  // the identifiers of the last check

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    std::vector<std::string> Patterns() const override;
    void TakeChecks(filecreate::UfhCheckInput& in) const override;
    bool CheckTypeValues() override;
    void TakeValues(filecreate::UfhFileInfo& info) const override;
};

// The manual grid types of 2, 3 and 4 dimensions: per dimension a number of locations and its
// labels, edited in the location names dialog; the increment order of the dimensions.
class CManualGridDialog : public CUfhFileTypeDialog {
public:
    std::vector<int> m_nDimLocations;                   // 1 each at construction
    std::vector<std::vector<std::string>> m_arrDimLabels;
    std::vector<int> m_nDimLabelSize;
    std::vector<std::string> m_strIncs;                 // "Dimension 1", ...

    void OnEditLocationNames(int id);
    // The longest label of each dimension, at least 1.
    std::vector<int> LongestLabels() const;
    const platform::ui::MessageMap& GetMessageMap() const override;

protected:
    CManualGridDialog(int templateId, int dimensions, int maxSizeOfLabel, int captionText,
                      filecreate::UfhType type);
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void TakeChecks(filecreate::UfhCheckInput&) const override {}
    bool CheckTypeValues() override;
    void TakeValues(filecreate::UfhFileInfo& info) const override;
    bool StaysOpenUnlessWritten() const override { return true; }

private:
    int m_dimensions;
    int m_maxSizeOfLabel;
    int m_captionText;
    filecreate::UfhType m_type;
};

class CFileType2DManualTALVO : public CManualGridDialog {
public:
    CFileType2DManualTALVO();
};

class CFileType3DManualTALVO : public CManualGridDialog {
public:
    CFileType3DManualTALVO();
};

class CFileType4DManualTALVO : public CManualGridDialog {
public:
    CFileType4DManualTALVO();
};
