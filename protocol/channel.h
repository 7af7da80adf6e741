#pragma once

// The lower flat interface of the protocol library. Nothing here throws: failures come
// back as false, 0, -1 or null. Every handle is freed by its own free or close function,
// which accepts null.

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FilterList FilterList;
typedef struct PathList PathList;
typedef struct Channel Channel;

FilterList* FilterListCreate(void);
void FilterListAdd(FilterList* list, uint16_t vendor_id, uint16_t product_id);
void FilterListFree(FilterList* list);

PathList* ChannelEnumerate(const FilterList* list);
bool PathListHasNext(const PathList* list);
const char* PathListNext(PathList* list);
void PathListFree(PathList* list);

Channel* ChannelOpen(const char* path);
void ChannelClose(Channel* channel);

bool ChannelCall(Channel* channel, uint8_t command, const uint8_t* in, uint32_t in_len,
                 uint8_t* out, uint32_t out_len);
bool ChannelRead(Channel* channel, uint8_t command, uint8_t* out, uint32_t out_len);
bool ChannelSend(Channel* channel, uint8_t command);
bool ChannelStopScan(Channel* channel);
int32_t ChannelReadStatus(Channel* channel);
int32_t ChannelReadEvent(Channel* channel, uint8_t command, uint8_t* out, uint32_t out_len);
int32_t ChannelReadArea(Channel* channel, uint16_t area, uint8_t* out, uint32_t length);

// May be called from any thread while another waits in ChannelReadEvent: that read, and
// every later one on this channel, returns -1 without waiting for an event. The one call
// on a channel that may overlap the others.
void ChannelInterruptEvents(Channel* channel);
// The same for requests: a call waiting for its reply, and every later call, fails without
// waiting. Commands that wait for nothing (ChannelSend, ChannelStopScan) still go out.
void ChannelInterruptRequests(Channel* channel);

// False once the controller is gone: unplugged or failing, as the channel's reader finds
// without any request being made. May be called from any thread, like the two above.
bool ChannelConnected(const Channel* channel);

#ifdef __cplusplus
}
#endif
