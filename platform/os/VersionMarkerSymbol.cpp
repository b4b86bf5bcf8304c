// The version marker of the program file: a fixed tag, the version, then a closing 0x01 byte.
//
// It lives alone in this file so that only a program that asks for the symbol carries it: Sale does
// (its link step names the symbol as undefined), while the updater and the test programs, which read
// markers, do not mark themselves.
extern "C" __attribute__((used)) const char sale_file_version_marker[] = "\x01"
                                                                         "LCSaleFileVersion=" SALE_FILE_VERSION "\x01";
