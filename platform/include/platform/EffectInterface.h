// The host effect interface: the records, callbacks, suites, commands, flags
// and error codes through which a host drives an effect plug-in.
#pragma once

#include <cstdint>

#include "platform/MacTypes.h"
#include "platform/QuickDraw.h"

// Gives host and plug-in one binary contract for running an effect. The host calls a single entry
// point with a command number, an in record, an out record, parameter pointers, an output frame
// and command-specific data. The plug-in calls back through function pointers in the in record,
// and gets further function tables by name and version from the suite broker there. Its replies
// travel through the out record, the frame, the event flags and the returned error code. Field
// order, widths and numeric values are all part of the contract, so both sides must be built with
// the same ones.
typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef uint8_t A_u_char;
typedef uint64_t A_u_longlong;
typedef double PF_FpLong;
typedef unsigned char PF_Boolean;

typedef A_long PF_Err;
typedef A_long PF_Cmd;
// A real number is stored times 65536, so 1.5 is 98304. The range runs from -32768 to just under
// 32768. The type is a plain A_long, so the compiler does not notice a missing conversion.
typedef A_long PF_Fixed;  // 16.16
typedef A_long PF_ParamIndex;
typedef A_long PF_ParamType;
typedef A_long PF_ParamUIFlags;
typedef A_long PF_ParamFlags;
typedef A_long PF_ChangeFlags;
typedef A_long PF_Quality;
typedef A_long PF_OutFlags;
typedef A_long PF_OutFlags2;
typedef A_long PF_WorldFlags;
typedef Handle PF_Handle;
typedef struct PF_HostEffect* PF_ProgPtr;  // the host's reference to one effect instance
typedef A_long PF_PathID;
typedef struct PF_PathOutline* PF_PathOutlinePtr;

#define PF_MAX_EFFECT_PARAMS 128
// The length excludes the terminator: PF_ParamDef adds one byte, so a name of 31 characters still
// fits in its 32-byte array.
#define PF_MAX_EFFECT_PARAM_NAME_LEN 31

// ---- Commands -------------------------------------------------------------

enum {
  // These numbers cross the boundary between host and plug-in, so a new command needs a new value.
  // Renumbering would make separately built plug-ins answer the wrong request.
  PF_Cmd_ABOUT = 0,
  PF_Cmd_GLOBAL_SETUP = 1,
  PF_Cmd_UNUSED_0 = 2,
  PF_Cmd_GLOBAL_SETDOWN = 3,
  PF_Cmd_PARAMS_SETUP = 4,
  PF_Cmd_SEQUENCE_SETUP = 5,
  PF_Cmd_SEQUENCE_RESETUP = 6,
  PF_Cmd_SEQUENCE_FLATTEN = 7,
  PF_Cmd_SEQUENCE_SETDOWN = 8,
  PF_Cmd_DO_DIALOG = 9,
  PF_Cmd_FRAME_SETUP = 10,
  PF_Cmd_RENDER = 11,
  PF_Cmd_FRAME_SETDOWN = 12,
  PF_Cmd_USER_CHANGED_PARAM = 13,
  PF_Cmd_UPDATE_PARAMS_UI = 14,
  PF_Cmd_EVENT = 15,
};

// ---- Errors ---------------------------------------------------------------

enum {
  // Success is zero, so a result can be tested directly as a condition.
  PF_Err_NONE = 0,
  PF_Err_OUT_OF_MEMORY = 4,
  PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
  PF_Err_INVALID_INDEX = 513,
  PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
  PF_Err_INVALID_CALLBACK = 515,
  PF_Err_BAD_CALLBACK_PARAM = 516,
};

// ---- Versions and flags ---------------------------------------------------

enum { PF_Stage_DEVELOP = 0, PF_Stage_ALPHA = 1, PF_Stage_BETA = 2, PF_Stage_RELEASE = 3 };

// Packs five fields into 32 bits: 13 for vers, 4 each for subvers and bugvers, 2 for stage and 9
// for build. PF_VERSION(1, 2, 3, PF_Stage_RELEASE, 4) is 524288 + 65536 + 6144 + 1536 + 4 =
// 597508. A field too large for its bits is cut by its mask and does not spill over: a subvers of
// 16 becomes 0.
#define PF_VERSION(vers, subvers, bugvers, stage, build)                                        \
  ((A_u_long)((((vers)&0x1FFF) << 19) | (((subvers)&0xF) << 15) | (((bugvers)&0xF) << 11) | \
              (((stage)&0x3) << 9) | ((build)&0x1FF)))

enum {
  PF_OutFlag_NONE = 0,
  PF_OutFlag_NON_PARAM_VARY = 1L << 2,
  PF_OutFlag_SEQUENCE_DATA_NEEDS_FLATTENING = 1L << 4,
  PF_OutFlag_USE_OUTPUT_EXTENT = 1L << 6,
  PF_OutFlag_PIX_INDEPENDENT = 1L << 10,
  PF_OutFlag_CUSTOM_UI = 1L << 15,
  PF_OutFlag_REFRESH_UI = 1L << 17,
  PF_OutFlag_DEEP_COLOR_AWARE = 1L << 25,
  PF_OutFlag_SEND_UPDATE_PARAMS_UI = 1L << 26,
};

enum {
  PF_OutFlag2_NONE = 0,
  PF_OutFlag2_PARAM_GROUP_START_COLLAPSED_FLAG = 1L << 3,
};

enum { PF_Quality_LO = 0, PF_Quality_HI = 1 };

enum {
  PF_WorldFlag_DEEP = 1L << 0,
  PF_WorldFlag_WRITEABLE = 1L << 1,
};

// ---- Parameters -----------------------------------------------------------

enum {
  // The values have gaps at 8 and 11, so a table indexed by type needs entries for them or a range
  // check.
  PF_Param_LAYER = 0,
  PF_Param_SLIDER = 1,
  PF_Param_FIX_SLIDER = 2,
  PF_Param_ANGLE = 3,
  PF_Param_CHECKBOX = 4,
  PF_Param_COLOR = 5,
  PF_Param_POINT = 6,
  PF_Param_POPUP = 7,
  PF_Param_NO_DATA = 9,
  PF_Param_FLOAT_SLIDER = 10,
  PF_Param_PATH = 12,
  PF_Param_GROUP_START = 13,
  PF_Param_GROUP_END = 14,
};

enum {
  PF_PUI_NONE = 0,
  PF_PUI_TOPIC = 1L << 0,
  PF_PUI_CONTROL = 1L << 1,  // the plug-in draws this control itself
  PF_PUI_STD_CONTROL_ONLY = 1L << 2,
  PF_PUI_NO_ECW_UI = 1L << 3,
  PF_PUI_ECW_SEPARATOR = 1L << 4,
  PF_PUI_DISABLED = 1L << 5,
};

// These bits belong in PF_ParamDef's flags and the PF_PUI bits in its ui_flags. Both fields are
// A_long and the values overlap (PF_PUI_TOPIC and PF_ParamFlag_CANNOT_TIME_VARY are both 1), so a
// mix-up compiles silently.
enum {
  PF_ParamFlag_RESERVED1 = 0,
  PF_ParamFlag_CANNOT_TIME_VARY = 1L << 0,
  PF_ParamFlag_CANNOT_INTERP = 1L << 1,
  PF_ParamFlag_COLLAPSE_TWIRLY = 1L << 5,
  PF_ParamFlag_SUPERVISE = 1L << 6,
  PF_ParamFlag_START_COLLAPSED = 1L << 7,
};

enum {
  PF_ChangeFlag_NONE = 0,
  PF_ChangeFlag_CHANGED_VALUE = 1L << 0,
};

// Alpha comes first in memory, unlike the RGBA bytes that platform::ImagePixels returns, so pixels
// copied between the two need their channels reordered.
struct PF_Pixel {
  A_u_char alpha;
  A_u_char red;
  A_u_char green;
  A_u_char blue;
};
typedef PF_Pixel PF_Pixel8;

struct PF_Pixel16 {
  A_u_short alpha;
  A_u_short red;
  A_u_short green;
  A_u_short blue;
};

#define PF_MAX_CHAN8 255
// Full scale is 32768, not 65535, which makes half exactly 16384. The value does not fit a signed
// 16-bit integer, so the channels are A_u_short.
#define PF_MAX_CHAN16 32768

// Edges are 32 bits wide and start with left, whereas a QuickDraw Rect has 16-bit edges and starts
// with top. Copy between them field by field.
struct PF_LRect {
  A_long left, top, right, bottom;
};

// A frame: the output world or a layer parameter.
struct PF_LayerDef {
  PF_WorldFlags world_flags;
  void* data;        // PF_Pixel or PF_Pixel16, channel order A, R, G, B
  // Rows must be stepped in bytes: row y starts at (char*)data + y * rowbytes. Adding rowbytes to
  // a typed pixel pointer would go 4 or 8 times too far.
  A_long rowbytes;   // bytes from one row to the next
  A_long width;
  A_long height;
  PF_LRect extent_hint;
};
typedef PF_LayerDef PF_EffectWorld;

struct PF_SliderDef {
  A_long value;
  A_long valid_min, valid_max;
  A_long slider_min, slider_max;
  A_long dephault;
};

struct PF_FixedSliderDef {
  PF_Fixed value;
  PF_Fixed valid_min, valid_max;
  PF_Fixed slider_min, slider_max;
  PF_Fixed dephault;
  A_short precision;
  A_short display_flags;
};

struct PF_AngleDef {
  PF_Fixed value;  // degrees, 16.16
  PF_Fixed dephault;
};

struct PF_CheckBoxDef {
  PF_Boolean value;
  PF_Boolean dephault;
  union {
    const A_char* nameptr;  // the label beside the box
  } u;
};

struct PF_ColorDef {
  PF_Pixel value;
  PF_Pixel dephault;
};

struct PF_PointDef {
  // Value and default use different units. On a layer 1920 pixels wide, a default of 50 percent is
  // 50 * 65536 = 3276800, while the same point as a value is 960 * 65536 = 62914560.
  PF_Fixed x_value;  // layer pixels, 16.16, as the host hands it to the plug-in
  PF_Fixed y_value;
  PF_Fixed x_dephault;  // percent of the layer, 16.16
  PF_Fixed y_dephault;
  PF_Boolean restrict_bounds;
};

struct PF_PopupDef {
  // With namesptr "Red|Green|Blue", num_choices is 3 and a value of 2 means Green. Subtract 1
  // before using the value as an array index.
  A_long value;  // 1-based
  A_short num_choices;
  A_short dephault;
  union {
    const A_char* namesptr;  // choices separated by "|"
  } u;
};

struct PF_FloatSliderDef {
  PF_FpLong value;
  PF_FpLong phase;
  PF_FpLong valid_min, valid_max;
  PF_FpLong slider_min, slider_max;
  PF_FpLong dephault;
  A_short precision;
  A_short display_flags;
};

struct PF_PathDef {
  PF_PathID path_id;  // 0 for none
  PF_PathID dephault;
};

// The members share storage, and param_type tells which one is valid. Reading another member
// reinterprets its bytes.
union PF_ParamDefUnion {
  PF_LayerDef ld;
  PF_SliderDef sd;
  PF_FixedSliderDef fd;
  PF_AngleDef ad;
  PF_CheckBoxDef bd;
  PF_ColorDef cd;
  PF_PointDef td;
  PF_PopupDef pd;
  PF_FloatSliderDef fs_d;
  PF_PathDef path_d;
};

struct PF_ParamDef {
  // Both names share the same four bytes, so storing change_flags overwrites id.
  union {
    A_long id;
    PF_ChangeFlags change_flags;
  } uu;
  PF_ParamUIFlags ui_flags;
  A_short ui_width;
  A_short ui_height;
  PF_ParamType param_type;
  A_char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
  PF_ParamFlags flags;
  PF_ParamDefUnion u;
};
typedef PF_ParamDef* PF_ParamDefPtr;
typedef PF_ParamDef** PF_ParamList;

// ---- Custom interface and events -------------------------------------------

enum {
  PF_CustomEFlag_NONE = 0,
  PF_CustomEFlag_COMP = 1L << 0,
  PF_CustomEFlag_LAYER = 1L << 1,
  PF_CustomEFlag_EFFECT = 1L << 2,
};

struct PF_CustomUIInfo {
  A_long reserved;
  A_long events;
  A_long comp_ui_width, comp_ui_height, comp_ui_alignment;
  A_long layer_ui_width, layer_ui_height, layer_ui_alignment;
  A_long preview_ui_width, preview_ui_height, preview_ui_alignment;
};

enum {
  PF_Event_NEW_CONTEXT = 0,
  PF_Event_ACTIVATE = 1,
  PF_Event_DO_CLICK = 2,
  PF_Event_DRAG = 3,
  PF_Event_DRAW = 4,
  PF_Event_DEACTIVATE = 5,
  PF_Event_CLOSE_CONTEXT = 6,
  PF_Event_IDLE = 7,
  PF_Event_KEYDOWN = 8,
  PF_Event_ADJUST_CURSOR = 9,
};

enum { PF_Window_COMP = 0, PF_Window_LAYER = 1, PF_Window_EFFECT = 2 };

enum { PF_EA_NONE = 0, PF_EA_PARAM_TITLE = 1, PF_EA_CONTROL = 2 };

enum { PF_EI_NONE = 0, PF_EI_DONT_DRAW = 1L << 0 };

enum { PF_EO_NONE = 0, PF_EO_HANDLED_EVENT = 1L << 0 };

struct PF_Context {
  A_long magic;
  A_long w_type;  // PF_Window_...
  A_long reserved_flt;
  CGrafPtr port;  // the window's drawing port
};
// Despite the H, this is a single pointer and not a Handle, so one dereference reaches the
// context.
typedef PF_Context* PF_ContextH;

struct PF_DoClickEventInfo {
  A_u_long when;
  Point screen_point;
  A_long num_clicks;
  A_long modifiers;
};

struct PF_AdjustCursorEventInfo {
  Point screen_point;
  A_long modifiers;
};

struct PF_EffectWindowInfo {
  PF_ParamIndex index;
  A_long area;  // PF_EA_...
  Rect current_frame;
  Rect param_title_frame;
  A_long horiz_offset;
};

struct PF_EventExtra {
  PF_ContextH contextH;
  A_long e_type;  // PF_Event_...
  // Check e_type before reading: the two records put screen_point at different offsets, and the
  // wrong one would read the click's time stamp as a point.
  union {
    PF_DoClickEventInfo do_click;
    PF_AdjustCursorEventInfo adjust_cursor;
  } u;
  PF_EffectWindowInfo effect_win;
  A_long evt_in_flags;   // PF_EI_...
  A_long evt_out_flags;  // PF_EO_...
};

struct PF_UserChangedParamExtra {
  PF_ParamIndex param_index;
};

// ---- In and out records -----------------------------------------------------

struct PF_InteractCallbacks {
  PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
  PF_Err (*register_ui)(PF_ProgPtr effect_ref, PF_CustomUIInfo* cust_info);
};

struct PF_ANSICallbacks {
  A_char* (*strcpy)(A_char* dst, const A_char* src);
};

struct PF_UtilCallbacks {
  PF_Handle (*host_new_handle)(A_u_longlong size);
  // Returns the address of the block's contents. Pair each lock with an unlock, and use the
  // pointer only in between.
  void* (*host_lock_handle)(PF_Handle h);
  void (*host_unlock_handle)(PF_Handle h);
  void (*host_dispose_handle)(PF_Handle h);
  PF_ANSICallbacks ansi;
};

typedef A_long SPErr;

struct SPBasicSuite {
  // The table comes back untyped, so the caller casts it to the struct that matches the name and
  // version it asked for. A mismatched pair would call through the wrong function pointers.
  SPErr (*AcquireSuite)(const char* name, A_long version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, A_long version);
};

struct PF_InData {
  PF_InteractCallbacks inter;
  PF_UtilCallbacks* utils;
  PF_ProgPtr effect_ref;
  PF_Quality quality;
  A_long current_time;
  A_long time_step;
  A_long total_time;
  A_long local_time_step;
  A_u_long time_scale;
  A_long width;   // the layer's full size, also in a downsampled render
  A_long height;
  PF_Handle sequence_data;
  SPBasicSuite* pica_basicP;
};

struct PF_OutData {
  A_u_long my_version;
  A_long num_params;
  PF_Handle sequence_data;
  A_long flat_sdata_size;
  PF_OutFlags out_flags;
  PF_OutFlags2 out_flags2;
};

// ---- Suites -----------------------------------------------------------------

#define kPFParamUtilsSuite "PF Param Utils Suite"
#define kPFParamUtilsSuiteVersion1 1

struct PF_ParamUtilsSuite1 {
  PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index, const PF_ParamDef* defP);
};

#define kPFPathQuerySuite "PF Path Query Suite"
#define kPFPathQuerySuiteVersion1 1

struct PF_PathQuerySuite1 {
  // Each outline checked out goes back through PF_CheckinPath with the same path id, whether or
  // not it was changed.
  PF_Err (*PF_CheckoutPath)(PF_ProgPtr effect_ref, PF_PathID unique_id, A_long what_time, A_long time_step,
                            A_u_long time_scale, PF_PathOutlinePtr* pathPP);
  PF_Err (*PF_CheckinPath)(PF_ProgPtr effect_ref, PF_PathID unique_id, PF_Boolean changed,
                           PF_PathOutlinePtr pathP);
};

// One vertex of a mask path; the tangents are absolute points in layer pixels.
struct PF_PathVertex {
  PF_FpLong x, y;
  // Being absolute, a handle 20 pixels to the right of a vertex at (100, 50) is stored as (120,
  // 50), not (20, 0). A vertex without a handle repeats its own position.
  PF_FpLong tan_in_x, tan_in_y;
  PF_FpLong tan_out_x, tan_out_y;
};

#define kPFPathDataSuite "PF Path Data Suite"
#define kPFPathDataSuiteVersion1 1

struct PF_PathDataSuite1 {
  PF_Err (*PF_PathIsOpen)(PF_ProgPtr effect_ref, PF_PathOutlinePtr pathP, PF_Boolean* openPB);
  PF_Err (*PF_PathNumSegments)(PF_ProgPtr effect_ref, PF_PathOutlinePtr pathP, A_long* num_segmentsPL);
  PF_Err (*PF_PathVertexInfo)(PF_ProgPtr effect_ref, PF_PathOutlinePtr pathP, A_long which_pointL,
                              PF_PathVertex* vertexP);
  // Takes the path's id and not an outline, unlike the other calls of this suite.
  PF_Err (*PF_PathIsInverted)(PF_ProgPtr effect_ref, PF_PathID unique_id, PF_Boolean* invertedPB);
};

// ---- The entry point ----------------------------------------------------------

typedef PF_Err (*PF_EntryPointFunc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                    PF_LayerDef* output, void* extra);
