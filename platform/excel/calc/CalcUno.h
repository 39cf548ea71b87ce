// The office behind a Calc application, for a bare UNO client beside the automation interface
// (the benchmark's anchor, tests that act as the user in Calc's window). Shows UNO types: only
// code built on the UNO SDK includes it.
#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "platform/excel/Excel.h"

namespace platform::excel::calc {

// The office's component context; empty when `application` is no Calc application.
com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> OfficeContext(
    Application& application);

// The application's current workbook as Calc's own document, for doing what a user does in its
// window; empty when there is none.
com::sun::star::uno::Reference<com::sun::star::frame::XModel> OfficeDocument(
    Application& application);

// The messages that crossed the pipe to the application's Calc so far: sent (calls and the
// releases of remote objects, which wait for nothing) and received (one reply per call, and
// Calc's own calls and releases).
struct UnoTraffic {
    long sent = 0;
    long received = 0;
};
UnoTraffic Traffic(Application& application);

// The process of the application's Calc; -1 when `application` is no Calc application.
int OfficeProcess(Application& application);

}  // namespace platform::excel::calc
