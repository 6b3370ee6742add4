#pragma once
// Command ids of the menus, toolbars, keys and context menu. The numbers are
// the program's own and stay fixed: settings and tests refer to them.
enum CommandId : int {
    ID_HELP_TIPS = 106,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_MRU_LAST = 57631,
    ID_WINDOW_NEW = 57648,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_ZOOM_IN_TOOL = 32772,
    ID_ZOOM_OUT_TOOL = 32773,
    ID_ZOOM_FIT = 32774,
    ID_DXF_OUTPUT = 32779,
    ID_BACK_LOAD = 32780,
    ID_BACK_CLEAR = 32783,
    ID_BACK_HIDE = 32784,
    ID_BACK_SHOW = 32785,
    ID_SIMPLE_TURN = 32788,
    ID_CONTINUOUS_TURN = 32789,
    ID_OPERATION_SETTINGS = 32801,
    ID_EXTENSION_ABOUT = 32802,
    ID_SHOW_RESULTS = 32803,
    ID_TRACE_MODE = 32804,
    ID_REVERSE_TRACE_MODE = 32806,
    ID_EASY_SETTINGS = 32809,
};

// The state an update rule gives a command before menus show and after each command.
struct CmdUI {
    bool handled = false;  // some rule spoke for the command
    bool enabled = true;
    bool setCheck = false; // false: the check mark stays as it was
    bool checked = false;
    void Enable(bool on) { handled = true; enabled = on; }
    void SetCheck(bool on) { handled = true; setCheck = true; checked = on; }
};
