#include "platform/excel/Excel.h"

#include <mutex>
#include <utility>

namespace platform::excel {

namespace {

std::mutex starterMutex;
ApplicationStarter& Starter() {
    static ApplicationStarter starter;
    return starter;
}

}  // namespace

std::shared_ptr<Application> StartApplication() {
    ApplicationStarter starter;
    {
        std::lock_guard<std::mutex> lock(starterMutex);
        starter = Starter();
    }
    // Without a starter a start fails as it does where no spreadsheet application is
    // installed.
    return starter ? starter() : nullptr;
}

void SetApplicationStarter(ApplicationStarter starter) {
    std::lock_guard<std::mutex> lock(starterMutex);
    Starter() = std::move(starter);
}

}  // namespace platform::excel
