// The "Excel Interface" page: readings the gauge sends (asked for with Get Thickness, or sent
// by the gauge itself) are written into the cells of a spreadsheet, one after the other, in
// single-send mode (the selected cell, then stay, one row down or one column right) or in a
// grid of a given width or height from a start cell, optionally with "Point n" headings.
//
// Threads: the reader thread reads the gauge's answer packets while the page is active. It
// touches no window and no spreadsheet: it queues each reading under the readers' lock and
// posts to the page, whose handler (on the user-interface thread) shows the received text and
// writes the queued readings in order, a few in each turn of the event loop (the user's input
// is served between turns, however fast the gauge sends); the cells move on only for readings
// written, and a reading that could not be written is told once for all that wait with it
// (with how many were not written). After such a box (no workbook left, or a write the sheet
// refused) the readings of its burst that cannot be written are counted without another box
// (a gauge that sends without pause would follow each box with the next); the first reading
// after the gauge paused for a second, the user's action on the page (Get Thickness, OK, Open
// File, leaving it), or a workbook started or opened, ends that. The count is told in the next
// box about a reading, when the user next acts, or else in a box of its own kTellAfterMs after
// the page's last box was answered, however fast or slow the gauge goes on sending: one box at
// a time, the user's clicks and keys served between them. At most ExcelReaderTexts::kMostWaiting
// readings wait: those beyond are counted as not written, and told the same way.
// Leaving the page sets the stop flag and joins the thread (at most one read time-out), writes
// the readings the gauge delivered (for about a second; the rest are counted) and then closes
// the device.
//
// The spreadsheet is reached only through platform/excel, on the user-interface thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gaugelink/usb/GageUsb.h"
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "platform/excel/Excel.h"
#include "platform/ui/Constants.h"
#include "platform/ui/PropertySheet.h"
#include "tools/excel/ExcelReaderTexts.h"
#include "tools/excel/SendCursor.h"

// What the reader thread posts after a packet: lParam 1 when readings wait to be written (the
// page posts it to itself too, to go on writing in the next turn of the event loop).
inline constexpr unsigned WM_EXCEL_READER = platform::ui::WM_APP + 0x121;

// The readings and the display of the reader (ExcelReaderTexts.h).
extern ExcelReaderTexts g_readerTexts;
extern std::atomic<bool> g_bStopReader;
extern std::atomic<bool> g_bReaderRunning;
extern int g_bSkipNextSetActive;
extern int g_nSendRow;
extern int g_nSendColumn;
extern int g_nFdGageTypeIndex;
extern int g_bFdGageTypePresent;

class CExcelInterface : public platform::ui::PropertyPage {
public:
    static constexpr int kExcelSlots = 10;

    CExcelInterface();
    ~CExcelInterface() override;

    void DoDataExchange(platform::ui::DataExchange& dx) override;
    bool PreTranslateMessage(unsigned message, int key) override;
    bool OnInitDialog() override;
    bool OnApply() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnDestroy() override;
    void OnTimer(unsigned id) override;
    const platform::ui::MessageMap& GetMessageMap() const override;

    // Send modes and settings.
    void OnBnClickedSingleSend();
    void OnBnClickedGridSpaceSettings();
    void OnBnClickedStay();
    void OnBnClickedIncrementRow();
    void OnBnClickedIncrementColumn();
    void OnCbnSelchangeIncrementDirection();
    void OnBnClickedOk();
    void OnBnClickedCancel();
    void OnBnClickedOpenFile();
    int SelectActiveExcelInstance();

    // The gauge link and the reader.
    void OpenUsb();
    int CheckGageConnection();
    void CloseUsb();
    void StartReaderThread();
    // With `writeDelivered`, the readings the gauge delivered are written before the link goes
    // (for kWriteAtLeaveMs at most) and the rest are counted as not written; without, they go
    // (a command that failed, the page's end).
    void StopReaderThread(bool writeDelivered = false);
    // The thread: reads until stopped or until the gauge is gone; its posts carry its number.
    static unsigned ReaderThreadProc(CExcelInterface* page, std::uintptr_t readerNumber);
    void OnBnClickedGetThickness();
    void OnBnClickedStartSending();

    // A reading into the spreadsheet. False when it could not be written and the user was
    // told so (no workbook to write to, or the workbook went with the write).
    std::string ParseReading(const std::string& text) const;
    bool SendReadingToExcel(const std::string& text);
    bool WriteReadingToCell(int row, int col, const std::string& value);

    // A reader thread is reading (it leaves by itself when the gauge is gone).
    bool ReaderRunning() const { return m_readerThread.joinable() && !m_bReaderEnded; }

    std::string m_strResponse;
    CGageUsb m_usb;
    // The page's connection: asked whether it is open, never copied.
    gaugelink::usb::GaugeConnection m_link{m_usb};
    bool m_bDrainAtOpen = false;  // a command went only in part: its answer is no reading
    std::atomic<int> m_bResetOnClose{0};
    int m_bEnterPressed = 0;
    int m_bStay = 1, m_bIncrementRow = 0, m_bIncrementColumn = 0;
    std::vector<std::string> m_arrColumnNames;
    std::vector<std::string> m_arrRowNames;
    std::array<std::shared_ptr<platform::excel::Application>, kExcelSlots> m_excelApp;
    std::vector<std::string> m_arrGridSizes;
    int m_bSingleSendMode = 1, m_bGridMode = 0;
    int m_nGridColumns = 1;
    int m_nGridRows = 1;
    int m_bHeadings = 0;
    std::string m_strGageType;
    int m_nAppliedStartColumn = 0, m_nAppliedStartRow = 0;
    int m_bAppliedSingleSend = 1, m_bAppliedStay = 1, m_bAppliedIncrementRow = 0,
        m_bAppliedIncrementColumn = 0;
    int m_nAppliedDirection = -1;
    int m_bAppliedGrid = 0;
    int m_nAppliedColumnsIndex = 0, m_nAppliedRowsIndex = 0;
    int m_bAppliedHeadings = 0, m_bAppliedUseExisting = 0;
    int m_nHeadingColumn = 1, m_nHeadingRow = 1;
    int m_bUseExisting = 0;
    int m_bDirectionColumn = 0, m_bDirectionRow = 0;
    int m_bSelectAllowed = 0;
    int m_nLastExcelSlot = 0;
    int m_nSelectedExcelSlot = 0;

private:
    platform::ui::LResult OnReaderMessage(std::uintptr_t, std::intptr_t send);
    // Starts an application into the slot with a new workbook, or the workbook at `path`;
    // false (after the start error) when it cannot.
    bool StartInstance(int slot, const std::string* path);
    // Starts one more instance after the newest; false when none could be started.
    bool StartNextInstance(const std::string* path);
    // The selected instance's active cell, re-attaching to another instance when it has none
    // inside the sheet; false (after the message and the release of the instances) when none.
    bool ActiveCellOrReattach(int& col, int& row, bool takeCounters);
    void ReleaseInstancesAfterFailedReattach();
    // ActiveCellOrReattach for a reading; false (after its message) also when readings of the
    // burst under way went into a workbook that is gone and another one would take this one.
    bool ActiveCellOrReattachInBurst(int& col, int& row, bool takeCounters,
                                     const std::string& value);
    // The value could not be put into its cell: the user is told (the reading, or that no
    // workbook is left); false.
    bool TellNotWritten(const std::string& value);
    void ShowReadingNotWritten(const std::string& value);
    // What a box about a reading adds while readings are written: how many were not, those
    // counted before and not told yet included ("" for the one alone). The box tells them.
    std::string ReadingsNotWritten();
    // Writes the readings that wait, in the order they came: at most `most`, and while the
    // clock is before `until` (milliseconds; -1 for no bound). The readings that could not be
    // written are counted.
    void WriteWaitingReadings(int most, std::int64_t until);
    // The readings the reader dropped because too many waited count as not written.
    void CountDroppedReadings();
    // The readings counted as not written are told in a box of their own.
    void TellReadingsNotWritten();
    // Readings counted as not written and not told yet are told by the timer, kTellAfterMs after
    // the page's last box about readings was answered; with none left the timer goes.
    void TellNotWrittenInAWhile();
    // A box about readings was answered now.
    void BoxAnswered();
    // The user acts on the page: the readings not written are told, and the next failure of a
    // reading gets its box.
    void UserActs();
    // While readings are written, a box about a reading after one told already is left out
    // (the reading is counted); true when this one is.
    bool BoxAboutReadingLeftOut();
    // False when the text could not be put into the cell.
    bool WriteText(excelcells::Cell cell, const std::string& text);
    std::shared_ptr<platform::excel::Range> CellRange(excelcells::Cell cell);
    // The send counters and the applied grid as the send-cursor arithmetic takes them.
    excelcells::SendCounters Counters() const;
    void SetCounters(const excelcells::SendCounters& counters);
    excelcells::GridShape Grid() const;
    excelcells::GridDirection AppliedDirection() const;
    excelcells::SingleStep SingleSendStep() const;
    void WriteHeadings();
    // Finds the typed text of a combo among its items (from the top, without case) and selects
    // it: the index, or -1 when no item starts with it.
    int SelectTypedItem(int comboId);
    void ShowNoActiveFile();
    void SetSingleSendControls(bool enable);
    void ChooseSingleSendOption();
    void SetGridControls(bool enable);

    // The readings are being written: a post of the reader that comes meanwhile (while a
    // message box of the writing is up) leaves its readings to the writing under way.
    bool m_bSendingReadings = false;
    // The readings written in one turn of the event loop, at most.
    static constexpr int kReadingsPerTurn = 10;
    // How long leaving the page goes on writing the readings the gauge delivered.
    static constexpr std::int64_t kWriteAtLeaveMs = 1000;
    // A box told that a reading was not written (or that no workbook is left), and the user
    // has not acted on the page since, nor was a workbook started or opened.
    bool m_bReadingFailureTold = false;
    // A box said that no workbook is left since this was cleared.
    bool m_bNoWorkbookShown = false;
    // The box with the count of readings not written is up: the readings wait meanwhile.
    bool m_bTellingCount = false;
    // A handler of the user's (a button, the page's activation or its end) is under way: it may
    // show boxes or the file chooser of its own, and a box of the timer waits for its end.
    int m_nUserHandlers = 0;
    // The timer that tells the readings not written, and whether it is set.
    static constexpr unsigned kTellTimer = 1;
    static constexpr std::int64_t kTellAfterMs = 3000;
    bool m_bTellTimerSet = false;
    // When the page's last box about readings was answered (milliseconds on the program's
    // clock).
    std::int64_t m_nBoxAnsweredMs = 0;
    // Readings not written that no box has told yet.
    int m_nNotWritten = 0;
    // How many readings the last box about a reading told as not written.
    int m_nToldInBox = 0;
    // A reading of the burst under way (readings that came one after another, the queue never
    // empty between them) went into the selected workbook.
    bool m_bBurstWritten = false;
    // This turn of the event loop wrote readings, and the page's post for the next turn (lParam
    // kNextTurn) waits.
    static constexpr std::intptr_t kNextTurn = 2;
    bool m_bTurnTaken = false;
    std::thread m_readerThread;
    std::atomic<bool> m_bReaderEnded{false};
    // The running reader's number; raised when it is stopped, so its late posts are dropped.
    std::uintptr_t m_nReaderNumber = 0;
    // Exchanged with the grid size, start column and start row combos only.
    int m_nGridSizeIndex = 0;
    std::string m_strStartColumn;
    int m_nStartRowIndex = 0;
};
