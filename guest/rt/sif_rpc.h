/* A small SIF RPC client of our own: bind a service, call it, reset the IOP.
 * Packets and records are laid out the way the emulator's kernel reads them;
 * every command goes out through sceSifSetDma. */
#ifndef ZORVAN_SIF_RPC_H
#define ZORVAN_SIF_RPC_H

#include "zorvan_guest.h"

/* One element of the transfer list handed to sceSifSetDma. */
typedef struct {
    u32 source;
    u32 destination;  /* IOP side; never 0 for a real transfer */
    u32 size;
    u32 attribute;
} sif_dma_element_t;

/* The client record: the kernel reads the semaphore, the completion function
 * and its argument, and the bind command fills in the service id. */
typedef struct {
    u32 reserved0[2];
    s32 sema_id;                    /* +0x08 */
    u32 reserved1[4];
    void (*end_function)(void *);   /* +0x1C */
    void *end_argument;             /* +0x20 */
    u32 service_id;                 /* +0x24 */
} __attribute__((aligned(16))) sif_client_t;

/* Command packet words (byte offset / 4). */
#define SIF_PACKET_WORDS 32
#define SIF_PKT_COMMAND 2
#define SIF_PKT_RESET_TEXT 6   /* byte 0x18 */
#define SIF_PKT_CLIENT 7
#define SIF_PKT_SERVICE 8      /* service id (bind) / function (call) */
#define SIF_PKT_SEND_SIZE 9
#define SIF_PKT_RECEIVE 10
#define SIF_PKT_RECEIVE_SIZE 11
#define SIF_PKT_MODE 12

#define SIF_CMD_RESET 0x80000003u
#define SIF_CMD_BIND 0x80000009u
#define SIF_CMD_CALL 0x8000000Au

/* Kernel calls of the SIF link. */
u32 sceSifSetDma(sif_dma_element_t *list, s32 count);
s32 sceSifDmaStat(u32 id);
void sceSifSetDChain(void);
void sceSifSetReg(u32 reg, u32 value);
s32 sceSifGetReg(u32 reg);
s32 sceSifStopDma(void);

/* Creates the client's semaphore (count 0) and binds the service; the
 * kernel fills in client->service_id. Returns 0 when it did. */
int sif_bind(sif_client_t *client, u32 service_id);
/* Calls function `function` of the bound service. With mode 1 and a
 * completion function, the kernel runs it before the call returns. */
void sif_call(sif_client_t *client, u32 function, u32 mode, void *send, u32 send_size, void *receive,
              u32 receive_size, void (*done)(void *), void *argument);
/* The same with a one-element list whose send element is the 16 bytes in
 * front of `list` (the caller lays them out). */
void sif_call_single(sif_client_t *client, sif_dma_element_t *list, u32 function, void *receive);
/* The IOP reset command with its argument text (at most 79 characters). */
void sif_reset(const char *argument);

#endif
