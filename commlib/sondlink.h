/*
 * Sondlink: drives one thickness gauge over USB from other programs.
 *
 * Every export blocks its caller for the whole exchange (a silent gauge costs about 10 s per
 * read) and none of them is safe to call from two threads at once.
 *
 * Blocks handed out through a char** argument come from the library's own heap: give each one
 * back with SondlinkFreeMem, never with your own free(). The int* argument next to it receives
 * the number of bytes the block carries; go by that length, not by a terminating NUL.
 *
 * Outputs on failure: GetGageDirFileList, GetFileContentFromGage, GetFileResponseFromGage and
 * GetFileResponseFromGageExt write theirs on every return, whatever they fail with: the block
 * is NULL and the length 0, so a block from an earlier call is never taken for this call's
 * answer. GetResponseFromGage and GetResponseFromGageExt write theirs only on GAGE_OK: on
 * GAGE_ERR_NO_DEVICE and GAGE_ERR_NO_RESPONSE both keep what the caller had in them (its last
 * good answer, say), so go by their result.
 */
#ifndef SONDLINK_H
#define SONDLINK_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define SONDLINK_API __attribute__((visibility("default")))
#else
#define SONDLINK_API
#endif

/* Result codes: every export that returns an int returns one of these. */
#define GAGE_OK 0
#define GAGE_ERR_OPEN_FAILED (-1)       /* OpenUSB, or the firmware stage, found no gauge */
#define GAGE_ERR_NO_DEVICE (-1001)      /* the gauge was not found or could not be opened */
#define GAGE_ERR_WRITE_FAILED (-1003)   /* the command could not be written (or built) */
#define GAGE_ERR_NO_RESPONSE (-1004)    /* nothing (or no valid answer) was received */
#define GAGE_ERR_FILE_NOT_FOUND (-1005) /* an image file is missing, or the local file of
                                          GetFileFromGage cannot be written */

/* Connection. OpenUSB reconnects from scratch; no export needs it first. */
SONDLINK_API int OpenUSB(void);
SONDLINK_API int CloseUSB(void);

/* Commands and answers. The Ext forms keep the connection open for the next call.
 *
 * A command is written when the gauge takes it whole. A shorter write counts as failed: the
 * link is closed and, after 500 ms, connected again and the command written once more
 * (GAGE_ERR_WRITE_FAILED when that fails too). The part that went through reached the gauge
 * as a command of its own ("get" of "get thk"), which it answers. So when the gauge took a
 * part, what the new connection brings within 100 ms is read and dropped before the command
 * goes again, and the answer read next is the whole command's (unless the gauge answers that
 * part later still). A command the gauge takes whole at once is written and nothing is read. */
SONDLINK_API int SendCommandToGage(const char* command);
SONDLINK_API int SendCommandToGageExt(const char* command);
SONDLINK_API int GetResponseFromGage(char** answer, int* length);
SONDLINK_API int GetResponseFromGageExt(char** answer, int* length);

/* The gauge's current datalogger folder and its files.
 *
 * The listing and both fetches first drop whatever the gauge still has to send: an answer left
 * unread after SendCommandToGageExt, or what the gauge holds when it is connected. That drop
 * ends at an empty packet that nothing follows within 100 ms, at a read window of silence, and
 * in any case after one read window (about 10 s). So an unread answer is kept out of their
 * data only when it arrives within that window; an answer the gauge sends later still may
 * become the next call's data. Read the answer of every command you send.
 *
 * Every answer of many packets ends, whatever the gauge sends. A read window (10 s) in which
 * no data byte came ends it as silence does: empty packets bring nothing. An answer that never
 * ends is cut at its bound and gives GAGE_ERR_NO_RESPONSE, handing out and saving nothing: the
 * listing at 1 MiB or 60 s of collecting, a file or the answer GetFileResponseFromGage collects
 * (which can be a whole file) at 64 MiB or 30 minutes; no gauge's file comes near 64 MiB. The
 * collection thus ends, after the drain and the command, within those 60 s or 30 minutes and
 * one read window, and one read window after the last data byte when the gauge falls silent or
 * sends empty packets only.
 *
 * A listing or a fetch whose answer the gauge cuts by going away (unplugged) gives
 * GAGE_ERR_NO_RESPONSE and hands out nothing. A read or write that finds the device gone waits
 * no longer for it: the call ends without the rest of its read window. A command that the
 * gauge does not take whole counts as not written: after the one reconnect,
 * GAGE_ERR_WRITE_FAILED.
 *
 * File names go to the gauge as they are, blanks included: "TANK 1.CSV" is read with
 * "read /dev/datalog/TANK 1". Refused before any traffic are only the names no gauge file has:
 * a name with "/" or "\" (it would lead out of the folder), a control byte (a line end would
 * end the command early, others would show as something else), one that is empty, "." or
 * ".." (the folder itself or the one above it): GetFileFromGage gives GAGE_ERR_FILE_NOT_FOUND
 * (no local file can take that name), GetFileContentFromGage gives GAGE_ERR_WRITE_FAILED (no
 * read command can be built for it); and a name whose part before the first "." is empty
 * (".ABC", "..CSV"): the gauge knows a file by that part, so the command would name the folder
 * itself; both give GAGE_ERR_WRITE_FAILED.
 *
 * GetFileFromGage saves the file as localDir/fileName and gives GAGE_ERR_FILE_NOT_FOUND when
 * that local file cannot be written (the folder is "", missing or not writable, the name is
 * taken by a folder, a FIFO or a device); a file that was there is then left as it was. */
SONDLINK_API int GetGageDirFileList(char** listing, int* length);
SONDLINK_API int GetFileFromGage(const char* fileName, const char* localDir);
SONDLINK_API int GetFileContentFromGage(const char* fileName, char** data, int* length);
/* The file response is everything the gauge sends until it falls silent, end packets included
 * (a text answer's end packet cannot be told from the last bytes of a binary one). So an answer
 * is whole only when the gauge fell silent after it: one that the gauge cuts by going away,
 * even after its end packet came, gives GAGE_ERR_NO_RESPONSE and hands out nothing. */
SONDLINK_API int GetFileResponseFromGage(char** data, int* length);
SONDLINK_API int GetFileResponseFromGageExt(char** data, int* length);

/* Firmware upgrade: an image streamed alone, or a loader followed by the firmware in blocks. */
SONDLINK_API int SendSoftwareUpgradeToGage(const char* imagePath);
SONDLINK_API int SendSoftwareUpgradeToGageWithBootloader(const char* loaderPath,
                                                         const char* firmwarePath);

/* Storage root of the folder and file exports: "/sd/datalog" or "/dev/datalog" (the default). */
SONDLINK_API void SelectGageDirSd(void);
SONDLINK_API void SelectGageDirDev(void);

/* Gives a block handed out by the library back to it; NULL is ignored. */
SONDLINK_API void SondlinkFreeMem(void* block);

#ifdef __cplusplus
}
#endif

#endif /* SONDLINK_H */
