// The file-type dialogs of the older gauge models: LINEAR, 2D, 3D and BOILER. They share one
// frame (file name, save mode, Create File: name checks, the type's checks, the writer) and
// differ in their range fields and lists; each writes the older creation layout.
#pragma once

#include <string>

#include "filecreate/FileTypeDialog.h"
#include "filecreate/OlderLayout.h"

class COlderFileTypeDialog : public CFileTypeDialog {
public:
    std::string m_strFileName;

    // Create File: name, checks, writer; the dialog closes once the checks passed.
    void OnOK() override;
    // The type's checks; on a failure its messages are shown and the focus moved.
    bool CheckValues();
    // Writes the file (or nothing when the user keeps an existing one); true on every path.
    bool WriteDataloggerFile();

protected:
    explicit COlderFileTypeDialog(int templateId) : CFileTypeDialog(templateId) {}
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    // The typed values and list choices of the dialog's own fields.
    virtual void TakeFields(filecreate::OlderFileInfo& info) const = 0;
    // The increment lists of 3D and BOILER.
    void FillIncrementLists();

private:
    filecreate::OlderFileInfo FileInfo() const;
};

class CFileTypeLinear : public COlderFileTypeDialog {
public:
    CFileTypeLinear();
    std::string m_strStart, m_strEnd;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void TakeFields(filecreate::OlderFileInfo& info) const override;
};

class CFileType2D : public COlderFileTypeDialog {
public:
    CFileType2D();
    std::string m_strStartCol, m_strEndCol, m_strStartRow, m_strEndRow, m_str1stInc;

protected:
    explicit CFileType2D(int templateId) : COlderFileTypeDialog(templateId) {}
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void TakeFields(filecreate::OlderFileInfo& info) const override;
};

// The 2D grid with a third dimension, the elevations, and a second increment.
class CFileType3D : public CFileType2D {
public:
    CFileType3D();
    std::string m_str2ndInc, m_strStartElev, m_strEndElev;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void TakeFields(filecreate::OlderFileInfo& info) const override;
};

class CFileTypeBoiler : public COlderFileTypeDialog {
public:
    CFileTypeBoiler();
    std::string m_str1stInc, m_str2ndInc, m_strStartElev, m_strEndElev, m_strStartTube,
        m_strEndTube, m_strTestPoints, m_strElevUnits;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void TakeFields(filecreate::OlderFileInfo& info) const override;
};
