/* The SIF command layer and an RPC client built the way the console's SDK
 * builds them: the EE names a 128-byte receive buffer, and every answer of the
 * I/O processor arrives there as a command packet that the SIF0 (DMA channel
 * 5) handler copies out and dispatches by command id. Each bind or call
 * borrows a 64-byte packet from a pool of 32, which the I/O processor's RPC
 * end command frees. (sif_rpc.h is the older, direct way: no buffer, no pool.) */
#ifndef ZORVAN_SIF_CLIENT_H
#define ZORVAN_SIF_CLIENT_H

#include "sif_rpc.h"

/* The 16-byte header of every command packet. */
typedef struct {
    u32 sizes;       /* bits 0-7 packet size, bits 8-31 extra-data size */
    u32 extra_dest;  /* where the extra data goes */
    u32 command;
    u32 option;
} sif_cmd_header_t;

typedef void (*sif_cmd_handler_t)(void *packet, void *argument);

#define SIF_CMD_CHANGE_SADDR 0x80000000u
#define SIF_CMD_SET_SREG 0x80000001u
#define SIF_CMD_INIT 0x80000002u
#define SIF_CMD_RPC_END 0x80000008u
#define SIF_CMD_RPC_BIND 0x80000009u
#define SIF_CMD_RPC_CALL 0x8000000Au
#define SIF_CMD_RPC_GET_OTHER_DATA 0x8000000Cu

#define SIF_SOFTWARE_REGISTERS 32
#define SIF_RPC_PACKETS 32
#define SIF_RPC_PACKET_BYTES 64

/* Command layer: SIF0 handler, receive buffer named with the initialise
 * command (option 0). Idempotent. */
void sif_cmd_init(void);
/* Names another receive buffer with the change-address command. */
void sif_cmd_change_buffer(void *buffer);
/* System commands (bit 31) 0-31 only. */
void sif_cmd_set_handler(u32 command, sif_cmd_handler_t handler, void *argument);
/* Sends a packet (header filled here but for its option), with `extra_size`
 * bytes at `extra` going ahead of it to `extra_dest`. Returns the transfer id,
 * 0 when refused. */
u32 sif_cmd_send(u32 command, void *packet, u32 packet_size, void *extra, u32 extra_dest, u32 extra_size);
/* Software register n, as the I/O processor's set-register commands left it. */
u32 sif_cmd_software_register(u32 n);
/* The receive buffer the command layer named. */
void *sif_cmd_receive_buffer(void);

/* The client record of a bound service (40 bytes, as the SDK lays it out). */
typedef struct {
    void *packet;                  /* +0x00 the packet in flight */
    u32 rpc_id;                    /* +0x04 */
    s32 sema_id;                   /* +0x08 -1: nobody waits */
    u32 mode;                      /* +0x0C */
    u32 reserved;                  /* +0x10 */
    u32 server_buffer;             /* +0x14 set by the bind's end */
    u32 server_second_buffer;      /* +0x18 set by the bind's end */
    void (*end_function)(void *);  /* +0x1C run by a call's end */
    void *end_argument;            /* +0x20 */
    u32 server;                    /* +0x24 set by the bind's end */
} __attribute__((aligned(16))) sif_rpc_client_t;

/* The mode bit of binds and calls that returns at once instead of waiting. */
#define SIF_RPC_NOWAIT 1

/* RPC layer on top of the command layer: sends the initialise command with
 * option 1 and waits (at most `spins` polls) for software register 0. Returns
 * 0 once the I/O processor's RPC layer answered, -1 otherwise. */
int sif_rpc_init(u32 spins);
/* Returns 0 when sent (and, waiting, answered), -1 when no packet was free or
 * the transfer was refused. */
int sif_rpc_bind(sif_rpc_client_t *client, u32 service_id, u32 mode);
int sif_rpc_call(sif_rpc_client_t *client, u32 function, u32 mode, void *send, u32 send_size,
                 void *receive, u32 receive_size, void (*end_function)(void *), void *end_argument);
/* Copies `size` bytes of the I/O processor's memory at `source` to `dest`. */
int sif_rpc_get_other_data(sif_rpc_client_t *record, u32 source, void *dest, u32 size, u32 mode);
/* Packets of the pool in use right now. */
u32 sif_rpc_packets_in_use(void);

#endif
