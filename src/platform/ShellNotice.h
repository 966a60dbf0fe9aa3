#pragma once

// The shell's change notice: "file associations have changed", with no items. A no-op where the
// platform has none.
class ShellNotice {
public:
    virtual ~ShellNotice() = default;
    virtual void associationsChanged() = 0;
};
