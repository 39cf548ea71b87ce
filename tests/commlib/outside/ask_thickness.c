/* Another program of someone else's, built the same way: asks the gauge for its thickness
 * reading, with the Ext pair and then with the plain one, and prints each answer, or the
 * result and what its variables hold after a failure (they start as its last reading). */
#include <sondlink.h>
#include <stdio.h>

static void Ask(int ext) {
    static char last[] = "0.1000 IN";
    char* answer = last;
    int length = 77;
    const char* form = ext ? "Ext" : "plain";
    const int sent = ext ? SendCommandToGageExt("get thk") : SendCommandToGage("get thk");
    if (sent != GAGE_OK) {
        printf("%s: command %d\n", form, sent);
        return;
    }
    const int result =
        ext ? GetResponseFromGageExt(&answer, &length) : GetResponseFromGage(&answer, &length);
    if (result == GAGE_OK) {
        printf("%s: %.*s\n", form, length, answer);
        SondlinkFreeMem(answer);
    } else {
        printf("%s: %d, then %s %d\n", form, result, answer == last ? last : "another", length);
    }
    CloseUSB();
}

int main(void) {
    Ask(1);
    Ask(0);
    return 0;
}
