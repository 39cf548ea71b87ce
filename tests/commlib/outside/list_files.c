/* A program of someone else's, built against an installed Sondlink with pkg-config: prints
 * the gauge's datalogger folder. */
#include <sondlink.h>
#include <stdio.h>

int main(void) {
    char* listing = NULL;
    int length = 0;
    const int result = GetGageDirFileList(&listing, &length);
    if (result != GAGE_OK) {
        fprintf(stderr, "GetGageDirFileList: %d\n", result);
        return 1;
    }
    fwrite(listing, 1, (size_t)length, stdout);
    SondlinkFreeMem(listing);
    return 0;
}
