// The office behind a Calc application, for a bare UNO client beside the automation interface
// (the benchmark's anchor). Shows UNO types: only code built on the UNO SDK includes it.
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "platform/excel/Excel.h"

namespace platform::excel::calc {

// The office's component context; empty when `application` is no Calc application.
com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> OfficeContext(
    Application& application);

}  // namespace platform::excel::calc
