/*
 * A C99 client of the shipped libSondlink.so, built against sondlink.h alone. It runs under
 * the preloaded gauge emulator (scenario in VARNIX_EMU_SCENARIO, wire log in VARNIX_EMU_LOG),
 * on real time. Every block the library hands out goes back through SondlinkFreeMem, so a
 * leak checker sees the memory rule kept.
 *
 *   sondlink_c_client api <folder>             every kind of export, quickly
 *   sondlink_c_client window <folder>          a silent gauge costs one 10-s window and leaves
 *                                              the outputs of the one-packet answers
 *   sondlink_c_client read-pause <folder>      an empty packet at connect costs the drain one
 *                                              100-ms transfer; 500 ms between "read" and the
 *                                              first read
 *   sondlink_c_client upgrade-pauses <folder>  5000 ms between the stages and after "init"
 *   sondlink_c_client failures <folder>        a short command write and a listing cut by an
 *                                              unplug fail
 *   sondlink_c_client outputs <folder>         the one-packet answers keep their outputs on a
 *                                              failure, every other export writes NULL and 0;
 *                                              an empty local folder is refused, a file
 *                                              response cut after its end packet fails
 *   sondlink_c_client short-write <folder>     a command the gauge took only part of is written
 *                                              again and its answer is the one read
 *   sondlink_c_client names <folder>           names with blanks are fetched whole, to disk and
 *                                              into memory; a name with nothing before its
 *                                              first "." is refused before any traffic
 *   sondlink_c_client stale-input <folder>     a fetch after a retried read command and after
 *                                              an answer left unread saves the file's bytes
 *   sondlink_c_client endless-empty <folder>   empty packets without end: a listing without
 *                                              end packet returns its lines within 45 s
 *   sondlink_c_client endless-response <folder>  empty packets without end: the answer of
 *                                              "dir" (Ext forms) returns within 45 s
 *   sondlink_c_client endless-data <folder>    64-byte packets without end: a listing without
 *                                              end packet fails within 120 s
 */
#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include "sondlink.h"

static int g_failures = 0;

#define CHECK(cond)                                                                  \
    do {                                                                             \
        if (!(cond)) {                                                               \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ++g_failures;                                                            \
        }                                                                            \
    } while (0)

static double NowSeconds(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

static int WriteFile(const char* path, const char* bytes, size_t length) {
    FILE* f = fopen(path, "wb");
    if (f == NULL) return 0;
    size_t written = fwrite(bytes, 1, length, f);
    return fclose(f) == 0 && written == length;
}

/* The file's bytes in a malloc'd buffer (NUL after them), or NULL. */
static char* ReadFile(const char* path, long* length) {
    FILE* f = fopen(path, "rb");
    if (f == NULL) return NULL;
    char* bytes = NULL;
    if (fseek(f, 0, SEEK_END) == 0) {
        long size = ftell(f);
        rewind(f);
        bytes = size >= 0 ? malloc((size_t)size + 1) : NULL;
        if (bytes != NULL && fread(bytes, 1, (size_t)size, f) == (size_t)size) {
            bytes[size] = '\0';
            *length = size;
        } else {
            free(bytes);
            bytes = NULL;
        }
    }
    fclose(f);
    return bytes;
}

static int SameBytes(const char* block, int length, const char* expected) {
    return block != NULL && length == (int)strlen(expected) &&
           memcmp(block, expected, (size_t)length) == 0;
}

/* Time (ms) of the wire log's first line after line `after` that holds every one of the two
 * texts (the second may be NULL); -1 when none. The line's number goes to *line. */
static double LogTime(const char* log, int after, const char* a, const char* b, int* line) {
    const char* p = log;
    int number = 0;
    while (*p) {
        const char* end = strchr(p, '\n');
        size_t length = end ? (size_t)(end - p) : strlen(p);
        char text[512];
        if (length >= sizeof text) length = sizeof text - 1;
        memcpy(text, p, length);
        text[length] = '\0';
        if (number > after && strstr(text, a) && (b == NULL || strstr(text, b))) {
            if (line) *line = number;
            return strtod(text, NULL);
        }
        ++number;
        if (end == NULL) break;
        p = end + 1;
    }
    return -1;
}

static char* WireLog(void) {
    const char* path = getenv("VARNIX_EMU_LOG");
    long length = 0;
    return path ? ReadFile(path, &length) : NULL;
}

static int RunApi(const char* folder) {
    char* block = NULL;
    int length = 0;

    SelectGageDirSd();
    CHECK(GetGageDirFileList(&block, &length) == GAGE_OK);
    CHECK(SameBytes(block, length, "ABC.CSV,CSV,12/18/2026 09:45:00,\r\n"));
    CHECK(block != NULL && block[length] == '\0');
    SondlinkFreeMem(block);

    CHECK(GetFileContentFromGage("ABC.CSV", &block, &length) == GAGE_OK);
    CHECK(SameBytes(block, length, "H1,H2\r\n1,2\r\n"));
    SondlinkFreeMem(block);

    CHECK(GetFileFromGage("ABC.CSV", folder) == GAGE_OK);
    char path[512];
    snprintf(path, sizeof path, "%s/ABC.CSV", folder);
    long saved = 0;
    char* bytes = ReadFile(path, &saved);
    CHECK(bytes != NULL && strcmp(bytes, "H1,H2\r\n1,2\r\n") == 0);
    free(bytes);

    /* One connection for the command and its answer: first what waited at connect. */
    CHECK(SendCommandToGageExt("ver") == GAGE_OK);
    CHECK(GetResponseFromGageExt(&block, &length) == GAGE_OK);
    CHECK(SameBytes(block, length, "junk"));
    SondlinkFreeMem(block);
    block = (char*)"kept";
    length = 77;
    CHECK(GetResponseFromGageExt(&block, &length) == GAGE_ERR_NO_RESPONSE);
    CHECK(block != NULL && strcmp(block, "kept") == 0 && length == 77);
    CHECK(GetResponseFromGageExt(&block, &length) == GAGE_OK);
    CHECK(SameBytes(block, length, "V1.00\n"));
    SondlinkFreeMem(block);
    CHECK(CloseUSB() == GAGE_OK);

    CHECK(OpenUSB() == GAGE_OK);
    CHECK(SendCommandToGage("") == GAGE_ERR_WRITE_FAILED);
    SelectGageDirDev();

    char image[130];
    for (int i = 0; i < (int)sizeof image; ++i) image[i] = (char)(i * 7);
    snprintf(path, sizeof path, "%s/image.bin", folder);
    CHECK(WriteFile(path, image, sizeof image));
    CHECK(SendSoftwareUpgradeToGage(path) == GAGE_OK);
    CHECK(SendSoftwareUpgradeToGage("") == GAGE_ERR_FILE_NOT_FOUND);
    SondlinkFreeMem(NULL);

    char* log = WireLog();
    CHECK(log != NULL);
    if (log) {
        int line = -1;
        CHECK(LogTime(log, -1, "usb_bulk_write ep=0x02", "\"dir /sd/datalog\"", NULL) >= 0);
        CHECK(LogTime(log, -1, "usb_bulk_write ep=0x06 len=64", NULL, &line) >= 0);
        CHECK(LogTime(log, line, "usb_bulk_write ep=0x06 len=64", NULL, &line) >= 0);
        CHECK(LogTime(log, line, "usb_bulk_write ep=0x06 len=2", NULL, &line) >= 0);
    }
    free(log);
    return 0;
}

/* The caller keeps its last good answer in the variables it passes: a silent gauge leaves
 * them as they were, with and without Ext. */
static int RunWindow(void) {
    char kept[] = "kept";
    char* block = kept;
    int length = 77;
    CHECK(GetResponseFromGageExt(&block, &length) == GAGE_ERR_NO_RESPONSE);
    CHECK(block == kept && length == 77);
    double start = NowSeconds();
    CHECK(GetResponseFromGage(&block, &length) == GAGE_ERR_NO_RESPONSE);
    double elapsed = NowSeconds() - start;
    printf("silent window: %.3f s\n", elapsed);
    /* The window is 10 s of transfers; the connect, the reset and a busy machine add a little. */
    CHECK(elapsed >= 9.95 && elapsed <= 10.5);
    CHECK(block == kept && length == 77);
    return 0;
}

/* The gauge holds an empty packet at connect, which ends the drain after one 100-ms transfer
 * finds nothing behind it; the read command waits for nothing else. */
static int RunReadPause(const char* folder) {
    CHECK(GetFileFromGage("ABC.CSV", folder) == GAGE_OK);
    char* log = WireLog();
    CHECK(log != NULL);
    if (log) {
        int line = -1;
        double open = LogTime(log, -1, "usb_open", NULL, NULL);
        double command = LogTime(log, -1, "usb_bulk_write", "\"read /dev/datalog/ABC\"", &line);
        printf("drain after the empty packet: %.3f ms\n", command - open);
        CHECK(open >= 0 && command - open >= 100 && command - open <= 500);
        double firstRead = LogTime(log, line, "usb_bulk_read", NULL, NULL);
        printf("pause before the first read: %.3f ms\n", firstRead - command);
        CHECK(command >= 0 && firstRead - command >= 500 && firstRead - command <= 900);
    }
    free(log);
    return 0;
}

/* The gauge holds "junk" and an empty packet at every connect and does not take the first
 * command. Over a user's file of that name each fetch saves the gauge's file and nothing else:
 * first with the read command written again on a new connection, then after the answer of an
 * Ext command was left unread. */
static int RunStaleInput(const char* folder) {
    char path[512];
    snprintf(path, sizeof path, "%s/A.CSV", folder);
    const char* own = "H1,H2\r\n1,2\r\n";
    int step;
    for (step = 0; step < 2; ++step) {
        CHECK(WriteFile(path, "the user's file\r\n", 17));
        if (step == 1) CHECK(SendCommandToGageExt("ver") == GAGE_OK);
        CHECK(GetFileFromGage("A.CSV", folder) == GAGE_OK);
        long saved = 0;
        char* bytes = ReadFile(path, &saved);
        CHECK(bytes != NULL && strcmp(bytes, own) == 0);
        if (bytes == NULL || strcmp(bytes, own) != 0)
            fprintf(stderr, "step %d saved \"%s\"\n", step, bytes ? bytes : "(nothing)");
        free(bytes);
    }
    return 0;
}

/* Lines of the wire log that hold both texts. */
static int CountLogLines(const char* log, const char* a, const char* b) {
    int count = 0;
    int line = -1;
    while (LogTime(log, line, a, b, &line) >= 0) ++count;
    return count;
}

/* Failed exchanges are no success, and the user's file stays as it was: a read command the
 * gauge takes only "re" of, twice, is not written; a listing that the gauge cuts by going away
 * (back at once) hands out nothing, and the one read that found it gone ends the call. */
static int RunFailures(const char* folder) {
    char path[512];
    const char* users = "the user's file\r\n";
    snprintf(path, sizeof path, "%s/A.CSV", folder);
    CHECK(WriteFile(path, users, strlen(users)));
    CHECK(GetFileFromGage("A.CSV", folder) == GAGE_ERR_WRITE_FAILED);
    long saved = 0;
    char* bytes = ReadFile(path, &saved);
    CHECK(bytes != NULL && strcmp(bytes, users) == 0);
    free(bytes);
    char* log = WireLog();
    /* The command went twice, two bytes of it each time. */
    CHECK(log != NULL && CountLogLines(log, "\"read /dev/datalog/A\" -> 19", NULL) == 0);
    CHECK(log != NULL && CountLogLines(log, "\"read /dev/datalog/A\" -> 2", NULL) == 2);
    free(log);
    char* listing = (char*)"kept";
    int length = 77;
    CHECK(GetGageDirFileList(&listing, &length) == GAGE_ERR_NO_RESPONSE);
    CHECK(listing == NULL && length == 0);
    log = WireLog();
    CHECK(log != NULL && CountLogLines(log, "usb_bulk_read", "-> -19") == 1);
    free(log);
    return 0;
}

/* A name goes in the read command as it is, blanks included: "TANK 1.CSV" comes whole to disk
 * and into memory (not the gauge's "TANK.CSV"), and so does "A B.CSV" from the card. A name with
 * nothing before its first "." would read the folder itself: refused before any traffic. */
static int RunNames(const char* folder) {
    const char* tank = "Filename,Type,Units\r\nTANK 1,LINEAR,IN\r\n1,0.250,IN\r\n";
    char path[512];
    snprintf(path, sizeof path, "%s/TANK 1.CSV", folder);
    CHECK(GetFileFromGage("TANK 1.CSV", folder) == GAGE_OK);
    long saved = 0;
    char* bytes = ReadFile(path, &saved);
    CHECK(bytes != NULL && saved == (long)strlen(tank) && strcmp(bytes, tank) == 0);
    free(bytes);
    char* block = NULL;
    int length = 0;
    CHECK(GetFileContentFromGage("TANK 1.CSV", &block, &length) == GAGE_OK);
    CHECK(SameBytes(block, length, tank));
    SondlinkFreeMem(block);
    SelectGageDirSd();
    CHECK(GetFileContentFromGage("A B.CSV", &block, &length) == GAGE_OK);
    CHECK(SameBytes(block, length, "a b\r\n"));
    SondlinkFreeMem(block);
    SelectGageDirDev();

    char* log = WireLog();
    CHECK(log != NULL && CountLogLines(log, "\"read /dev/datalog/TANK 1\" -> 24", NULL) == 2);
    CHECK(log != NULL && CountLogLines(log, "\"read /sd/datalog/A B\" -> 20", NULL) == 1);
    int before = log ? CountLogLines(log, "usb_", NULL) : -1;
    free(log);
    block = (char*)"kept";
    length = 77;
    CHECK(GetFileContentFromGage(".ABC", &block, &length) == GAGE_ERR_WRITE_FAILED);
    CHECK(block == NULL && length == 0);
    CHECK(GetFileFromGage("..CSV", folder) == GAGE_ERR_WRITE_FAILED);
    log = WireLog();
    CHECK(log != NULL && CountLogLines(log, "usb_", NULL) == before);
    free(log);
    return 0;
}

/* Calls its export with outputs set to a block and length of an earlier call, and checks that
 * the failure gave `expected` and wrote NULL and 0 over them. */
#define CHECK_FAILS_WITH_NO_BLOCK(call, expected) \
    do {                                          \
        char* block = (char*)"earlier";           \
        int length = 77;                          \
        CHECK(call(&block, &length) == expected); \
        CHECK(block == NULL && length == 0);      \
    } while (0)

/* The same for the one-packet answers, which leave both outputs as they were. */
#define CHECK_FAILS_KEEPING_OUTPUTS(call, expected) \
    do {                                            \
        char earlier[] = "earlier";                 \
        char* block = earlier;                      \
        int length = 77;                            \
        CHECK(call(&block, &length) == expected);   \
        CHECK(block == earlier && length == 77);    \
    } while (0)

static int ContentOfA(char** block, int* length) {
    return GetFileContentFromGage("A.CSV", block, length);
}

/* An old-model gauge that goes at the 4th transfer: the command, the line of A.CSV and its end
 * packet have passed. The one-packet answers keep their outputs on every failure, every other
 * export with outputs writes them; an empty local
 * folder is refused before any traffic (the file would go to the file system's root); a file
 * response cut after its end packet is no answer, as the header says. */
static int RunOutputs(void) {
    const char* name = "SONDLINK-C-EMPTY-FOLDER.CSV";
    char atRoot[64];
    snprintf(atRoot, sizeof atRoot, "/%s", name);
    CHECK(GetFileFromGage(name, "") == GAGE_ERR_FILE_NOT_FOUND);
    struct stat info;
    int saved = stat(atRoot, &info) == 0;
    if (saved) remove(atRoot);
    CHECK(!saved);
    char* log = WireLog();
    CHECK(log == NULL || CountLogLines(log, "usb_", NULL) == 0);
    free(log);

    CHECK(SendCommandToGageExt("read /dev/datalog/A") == GAGE_OK);
    CHECK_FAILS_WITH_NO_BLOCK(GetFileResponseFromGageExt, GAGE_ERR_NO_RESPONSE);
    log = WireLog();
    CHECK(log != NULL && CountLogLines(log, "usb_bulk_read", "\"\\xff\\xff\" -> 2") == 1);
    free(log);
    /* The link is still held, on a device that is gone; then there is no gauge at all. */
    CHECK_FAILS_KEEPING_OUTPUTS(GetResponseFromGageExt, GAGE_ERR_NO_RESPONSE);
    CHECK_FAILS_KEEPING_OUTPUTS(GetResponseFromGage, GAGE_ERR_NO_RESPONSE);
    CHECK_FAILS_KEEPING_OUTPUTS(GetResponseFromGageExt, GAGE_ERR_NO_DEVICE);
    CHECK_FAILS_KEEPING_OUTPUTS(GetResponseFromGage, GAGE_ERR_NO_DEVICE);
    CHECK_FAILS_WITH_NO_BLOCK(GetGageDirFileList, GAGE_ERR_NO_DEVICE);
    CHECK_FAILS_WITH_NO_BLOCK(ContentOfA, GAGE_ERR_NO_DEVICE);
    CHECK_FAILS_WITH_NO_BLOCK(GetFileResponseFromGage, GAGE_ERR_NO_DEVICE);
    CHECK_FAILS_WITH_NO_BLOCK(GetFileResponseFromGageExt, GAGE_ERR_NO_DEVICE);
    return 0;
}

/* The gauge takes only "get" of "get thk" and answers it with "Invalid command"; the command
 * written again on a new connection goes whole. The answer read is the thickness, with and
 * without Ext, and the gauge got "get", "get thk" each time. */
static int RunShortWrite(void) {
    int ext;
    for (ext = 1; ext >= 0; --ext) {
        char* block = NULL;
        int length = 0;
        CHECK((ext ? SendCommandToGageExt("get thk") : SendCommandToGage("get thk")) == GAGE_OK);
        CHECK((ext ? GetResponseFromGageExt(&block, &length)
                   : GetResponseFromGage(&block, &length)) == GAGE_OK);
        CHECK(SameBytes(block, length, "0.2500 IN"));
        if (!SameBytes(block, length, "0.2500 IN"))
            fprintf(stderr, "%s answer: \"%.*s\"\n", ext ? "Ext" : "plain", length,
                    block ? block : "");
        SondlinkFreeMem(block);
        CHECK(CloseUSB() == GAGE_OK);
    }
    char* log = WireLog();
    CHECK(log != NULL && CountLogLines(log, "\"get thk\" -> 3", NULL) == 2);
    CHECK(log != NULL && CountLogLines(log, "\"get thk\" -> 7", NULL) == 2);
    free(log);
    return 0;
}

static int RunUpgradePauses(const char* folder) {
    char loader[70], firmware[100];
    for (int i = 0; i < (int)sizeof loader; ++i) loader[i] = (char)(i + 1);
    for (int i = 0; i < (int)sizeof firmware; ++i) firmware[i] = (char)(255 - i);
    char loaderPath[512], firmwarePath[512];
    snprintf(loaderPath, sizeof loaderPath, "%s/loader.bin", folder);
    snprintf(firmwarePath, sizeof firmwarePath, "%s/firmware.bin", folder);
    CHECK(WriteFile(loaderPath, loader, sizeof loader));
    CHECK(WriteFile(firmwarePath, firmware, sizeof firmware));
    CHECK(SendSoftwareUpgradeToGageWithBootloader(loaderPath, firmwarePath) == GAGE_OK);

    char* log = WireLog();
    CHECK(log != NULL);
    if (log) {
        int line = -1, initLine = -1;
        double lastPiece = LogTime(log, -1, "usb_bulk_write ep=0x06 len=6 ", NULL, &line);
        double init = LogTime(log, line, "usb_bulk_write ep=0x02", "\"init\"", &initLine);
        double block = LogTime(log, initLine, "usb_bulk_write ep=0x06 len=66", NULL, &line);
        double last = LogTime(log, line, "usb_bulk_write ep=0x06 len=38", NULL, &line);
        double term = LogTime(log, line, "usb_bulk_write ep=0x02", "\"term\"", NULL);
        printf("pause between the stages: %.3f ms, after init: %.3f ms\n", init - lastPiece,
               block - init);
        CHECK(lastPiece >= 0 && init - lastPiece >= 5000 && init - lastPiece <= 5600);
        CHECK(init >= 0 && block - init >= 5000 && block - init <= 5600);
        CHECK(last >= 0 && term >= 0);
    }
    free(log);
    return 0;
}

/* A gauge that keeps sending (the scenario repeats a packet every millisecond for ever): each
 * call still returns, within its bound, with the result of its table row. */
static const char* const kEndlessListing = "A.CSV,CSV,12/18/2026 09:45:00,\r\n";

static int RunEndless(const char* mode) {
    static char kept[] = "kept";
    char* block = kept;
    int length = 77;
    double start = NowSeconds();
    double took = 0;
    if (strcmp(mode, "endless-empty") == 0) {
        CHECK(GetGageDirFileList(&block, &length) == GAGE_OK);
        took = NowSeconds() - start;
        CHECK(SameBytes(block, length, kEndlessListing));
        CHECK(took < 45);
    } else if (strcmp(mode, "endless-response") == 0) {
        CHECK(SendCommandToGageExt("dir /dev/datalog") == GAGE_OK);
        CHECK(GetFileResponseFromGageExt(&block, &length) == GAGE_OK);
        took = NowSeconds() - start;
        CHECK(SameBytes(block, length, "A.CSV,CSV,12/18/2026 09:45:00,\r\n\xff\xff"));
        CHECK(took < 45);
    } else {
        CHECK(GetGageDirFileList(&block, &length) == GAGE_ERR_NO_RESPONSE);
        took = NowSeconds() - start;
        CHECK(block == NULL && length == 0);
        CHECK(took < 120);
    }
    printf("%s returned after %.1f s\n", mode, took);
    SondlinkFreeMem(block == kept ? NULL : block);
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr,
                "usage: %s api|window|read-pause|upgrade-pauses|stale-input|failures|names|"
                "outputs|short-write|endless-empty|endless-response|endless-data <folder>\n",
                argv[0]);
        return 2;
    }
    const char* mode = argv[1];
    const char* folder = argv[2];
    /* The emulator appends to its wire log: start each run with a fresh one. */
    const char* log = getenv("VARNIX_EMU_LOG");
    if (log) remove(log);
    if (mkdir(folder, 0755) != 0 && errno != EEXIST) {
        perror(folder);
        return 2;
    }
    if (strcmp(mode, "api") == 0)
        RunApi(folder);
    else if (strcmp(mode, "window") == 0)
        RunWindow();
    else if (strcmp(mode, "read-pause") == 0)
        RunReadPause(folder);
    else if (strcmp(mode, "upgrade-pauses") == 0)
        RunUpgradePauses(folder);
    else if (strcmp(mode, "stale-input") == 0)
        RunStaleInput(folder);
    else if (strcmp(mode, "failures") == 0)
        RunFailures(folder);
    else if (strcmp(mode, "names") == 0)
        RunNames(folder);
    else if (strcmp(mode, "outputs") == 0)
        RunOutputs();
    else if (strcmp(mode, "short-write") == 0)
        RunShortWrite();
    else if (strncmp(mode, "endless-", 8) == 0)
        RunEndless(mode);
    else
        return 2;
    CHECK(CloseUSB() == GAGE_OK);
    if (g_failures) fprintf(stderr, "%d check(s) failed\n", g_failures);
    return g_failures ? 1 : 0;
}
