// Identifiers every subsystem may use.
#pragma once

// A control nobody addresses (labels, group boxes).
constexpr int IDC_STATIC = -1;
