#pragma once

// A lock that one program at a time holds while it steers the reader of a key (the PDF printer
// reads "OutputFile" when a job starts). Released when destroyed.
class KeyLock {
public:
    virtual ~KeyLock() = default;
};
