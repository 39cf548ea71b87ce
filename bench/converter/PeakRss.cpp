// peak_rss RESULT PROGRAM [ARGS...]: runs PROGRAM with its arguments (standard streams as
// given) and writes "<wait status> <peak resident memory in kB>" into the file RESULT.
//
// The peak memory wait4 reports for a child starts from the size of the process that forked
// it: exec keeps the larger of the old and the new image's peak. A benchmark of a few MB
// would therefore see its own size in every child. This launcher is linked statically and
// stays at a few hundred kB, so what it reports is the program's own peak.
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fputs("usage: peak_rss RESULT PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return 2;
    FILE* result = fopen(argv[1], "w");
    if (result == nullptr) return 2;
    fprintf(result, "%d %ld\n", status, usage.ru_maxrss);
    if (fclose(result) != 0) return 2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
