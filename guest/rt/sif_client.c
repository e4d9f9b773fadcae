/* The RPC client on the SIF command layer: a pool of 32 packets, bind, call
 * and get-other-data, and the RPC end command that completes each of them. */
#include "sif_client.h"

/* Packet words after the 16-byte header. */
#define PKT_RECORD_ID 4   /* bit 0 in use, bit 2 and bits 16-31 the slot */
#define PKT_ADDRESS 5
#define PKT_RPC_ID 6
#define PKT_CLIENT 7
#define PKT_WORD8 8       /* bind: service; call: function; end: the ended command; get-other-data: source */
#define PKT_WORD9 9       /* call: send size; end: server; get-other-data: destination */
#define PKT_WORD10 10     /* call: receive buffer; end: server buffer; get-other-data: size */
#define PKT_WORD11 11     /* call: receive size; end: second server buffer */
#define PKT_REPLY_MODE 12
#define PKT_SERVER 13
#define RECORD_IN_USE 1u
#define RECORD_SLOT_FLAG 4u
#define RPC_LAYER_OPTION 1

static u32 pool[SIF_RPC_PACKETS][SIF_RPC_PACKET_BYTES / 4] __attribute__((aligned(64)));
static u32 init_packet[4] __attribute__((aligned(16)));
static u32 last_rpc_id;
static int rpc_ready;

static u32 *take_packet(void)
{
    u32 i;
    for (i = 0; i < SIF_RPC_PACKETS; ++i) {
        volatile u32 *packet = pool[i];
        if (packet[PKT_RECORD_ID] & RECORD_IN_USE) continue;
        packet[PKT_RECORD_ID] = (i << 16) | RECORD_SLOT_FLAG | RECORD_IN_USE;
        packet[PKT_ADDRESS] = (u32)packet;
        packet[PKT_RPC_ID] = ++last_rpc_id;
        return (u32 *)packet;
    }
    return 0;
}

static void free_packet(volatile u32 *packet)
{
    packet[PKT_RECORD_ID] &= ~RECORD_IN_USE;
    packet[PKT_RPC_ID] = 0;
}

/* Runs in the SIF0 handler: a call's end function, a bind's server and
 * buffers; then the waiting client is signalled and the packet freed. */
static void rpc_end(void *received, void *argument)
{
    u32 *packet = received;
    sif_rpc_client_t *client = (sif_rpc_client_t *)packet[PKT_CLIENT];
    (void)argument;
    if (packet[PKT_WORD8] == SIF_CMD_RPC_CALL && client->end_function) {
        client->end_function(client->end_argument);
    } else if (packet[PKT_WORD8] == SIF_CMD_RPC_BIND) {
        client->server = packet[PKT_WORD9];
        client->server_buffer = packet[PKT_WORD10];
        client->server_second_buffer = packet[PKT_WORD11];
    }
    if (client->sema_id >= 0) iSignalSema(client->sema_id);
    free_packet(client->packet);
    client->packet = 0;
}

int sif_rpc_init(u32 spins)
{
    u32 i;
    sif_cmd_init();
    sif_cmd_set_handler(SIF_CMD_RPC_END, rpc_end, 0);
    if (rpc_ready) return 0;
    init_packet[3] = RPC_LAYER_OPTION;
    sif_cmd_send(SIF_CMD_INIT, init_packet, sizeof init_packet, 0, 0, 0);
    for (i = 0; i < spins && !sif_cmd_software_register(0); ++i) {
    }
    rpc_ready = sif_cmd_software_register(0) != 0;
    return rpc_ready ? 0 : -1;
}

/* Sends the packet and, unless told not to, waits for its RPC end. */
static int send_and_wait(sif_rpc_client_t *client, u32 command, u32 *packet, u32 mode, void *extra,
                         u32 extra_size)
{
    ee_sema_t sema;
    if (mode & SIF_RPC_NOWAIT)
        return sif_cmd_send(command, packet, SIF_RPC_PACKET_BYTES, extra, client->server_buffer, extra_size) ? 0
                                                                                                              : -1;
    memset(&sema, 0, sizeof sema);
    sema.max_count = 1;
    client->sema_id = CreateSema(&sema);
    if (client->sema_id < 0) return -1;
    if (!sif_cmd_send(command, packet, SIF_RPC_PACKET_BYTES, extra, client->server_buffer, extra_size)) {
        DeleteSema(client->sema_id);
        return -1;
    }
    WaitSema(client->sema_id);
    DeleteSema(client->sema_id);
    return 0;
}

static u32 *start_request(sif_rpc_client_t *client)
{
    u32 *packet = take_packet();
    if (!packet) return 0;
    client->packet = packet;
    client->rpc_id = packet[PKT_RPC_ID];
    client->sema_id = -1;
    packet[PKT_CLIENT] = (u32)client;
    return packet;
}

int sif_rpc_bind(sif_rpc_client_t *client, u32 service_id, u32 mode)
{
    client->server = 0;
    u32 *packet = start_request(client);
    if (!packet) return -1;
    packet[PKT_WORD8] = service_id;
    return send_and_wait(client, SIF_CMD_RPC_BIND, packet, mode, 0, 0);
}

int sif_rpc_call(sif_rpc_client_t *client, u32 function, u32 mode, void *send, u32 send_size,
                 void *receive, u32 receive_size, void (*end_function)(void *), void *end_argument)
{
    u32 *packet = start_request(client);
    if (!packet) return -1;
    client->end_function = end_function;
    client->end_argument = end_argument;
    packet[PKT_WORD8] = function;
    packet[PKT_WORD9] = send_size;
    packet[PKT_WORD10] = (u32)receive;
    packet[PKT_WORD11] = receive_size;
    /* Nobody to tell: the I/O processor sends no RPC end. */
    packet[PKT_REPLY_MODE] = (mode & SIF_RPC_NOWAIT) && !end_function ? 0 : 1;
    packet[PKT_SERVER] = client->server;
    return send_and_wait(client, SIF_CMD_RPC_CALL, packet, mode, send, send_size);
}

int sif_rpc_get_other_data(sif_rpc_client_t *record, u32 source, void *dest, u32 size, u32 mode)
{
    u32 *packet = start_request(record);
    if (!packet) return -1;
    packet[PKT_WORD8] = source;
    packet[PKT_WORD9] = (u32)dest;
    packet[PKT_WORD10] = size;
    return send_and_wait(record, SIF_CMD_RPC_GET_OTHER_DATA, packet, mode, 0, 0);
}

u32 sif_rpc_packets_in_use(void)
{
    u32 i, used = 0;
    for (i = 0; i < SIF_RPC_PACKETS; ++i) used += ((volatile u32 *)pool[i])[PKT_RECORD_ID] & RECORD_IN_USE;
    return used;
}
