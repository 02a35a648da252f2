#pragma once
// The glue between the string tables and the window layer (library `langtable_ui`): a program
// that shows windows calls this once at start, so that the string tables' message boxes
// (zynMessageBox) show through the window layer's presenter (platform/ui/MessageBox.h), owned
// by the window whose handle they name. Without it they go to standard error. Neither layer
// depends on the other; only this glue depends on both.

void zynUseWindowMessageBoxes();
