// For tests that hold a class file's lock on purpose.
#pragma once

#include "workbook/class_file.h"

namespace quillon::test {

// Classes opened while it lives give up on another program's lock after a tenth of a second
// rather than the program's two: every save the test makes fail would otherwise wait that long.
class ShortBusyWait {
  public:
    ShortBusyWait() { ClassFile::SetBusyWait(100); }
    ~ShortBusyWait() { ClassFile::SetBusyWait(ClassFile::kBusyWaitMs); }
    ShortBusyWait(const ShortBusyWait&) = delete;
    ShortBusyWait& operator=(const ShortBusyWait&) = delete;
};

} // namespace quillon::test
