/* The SIF RPC client: builds command packets and sends them with sceSifSetDma,
 * then waits on the client's semaphore as the console's library does. */
#include "sif_rpc.h"

/* Where the IOP would receive packets; only needs to be non-zero. */
#define IOP_PACKET_ADDRESS 0x00001000u
/* Where sif_call sends its data; it is non-zero like the packet address. */
#define IOP_DATA_ADDRESS 0x00002000u
#define RESET_TEXT_BYTES 80

/* A single packet and transfer list are shared by every command here, so each command overwrites
   the previous one. */
static u32 packet[SIF_PACKET_WORDS] __attribute__((aligned(16)));
static sif_dma_element_t list[2] __attribute__((aligned(16)));

static void clear_packet(u32 command)
{
    memset(packet, 0, sizeof packet);
    packet[SIF_PKT_COMMAND] = command;
}

/* Sends the whole 128-byte packet (32 words) with attribute 0. */
static void packet_element(sif_dma_element_t *element)
{
    element->source = (u32)packet;
    element->destination = IOP_PACKET_ADDRESS;
    element->size = sizeof packet;
    element->attribute = 0;
}

int sif_bind(sif_client_t *client, u32 service_id)
{
    ee_sema_t sema;
    /* Zeroing sets count 0, so the WaitSema calls below block until the kernel signals the
       semaphore. */
    memset(&sema, 0, sizeof sema);
    sema.max_count = 1;
    client->sema_id = CreateSema(&sema);
    /* Cleared first so that success shows only when the kernel writes back the requested id. */
    client->service_id = 0;
    clear_packet(SIF_CMD_BIND);
    packet[SIF_PKT_CLIENT] = (u32)client;
    packet[SIF_PKT_SERVICE] = service_id;
    packet_element(&list[0]);
    sceSifSetDma(list, 1);
    WaitSema(client->sema_id);
    return client->service_id == service_id ? 0 : -1;
}

static void fill_call(sif_client_t *client, u32 function, u32 mode, u32 send_size, void *receive,
                      u32 receive_size, void (*done)(void *), void *argument)
{
    client->end_function = done;
    client->end_argument = argument;
    clear_packet(SIF_CMD_CALL);
    packet[SIF_PKT_CLIENT] = (u32)client;
    packet[SIF_PKT_SERVICE] = function;
    packet[SIF_PKT_SEND_SIZE] = send_size;
    packet[SIF_PKT_RECEIVE] = (u32)receive;
    packet[SIF_PKT_RECEIVE_SIZE] = receive_size;
    packet[SIF_PKT_MODE] = mode;
}

void sif_call(sif_client_t *client, u32 function, u32 mode, void *send, u32 send_size, void *receive,
              u32 receive_size, void (*done)(void *), void *argument)
{
    fill_call(client, function, mode, send_size, receive, receive_size, done, argument);
    list[0].source = (u32)send;
    list[0].destination = IOP_DATA_ADDRESS;
    list[0].size = send_size;
    list[0].attribute = 0;
    /* The send data is element 0 and the packet element 1, so the data goes out ahead of the
       packet. */
    packet_element(&list[1]);
    sceSifSetDma(list, 2);
    WaitSema(client->sema_id);
}

void sif_call_single(sif_client_t *client, sif_dma_element_t *single, u32 function, void *receive)
{
    /* The send size comes from the element in front of `single`; the receive size is fixed at 16
       bytes, with mode 0 and no completion function. */
    fill_call(client, function, 0, single[-1].size, receive, 16, 0, 0);
    /* The packet element overwrites `single[0]`, which the caller passes as spare. */
    packet_element(single);
    sceSifSetDma(single, 1);
    WaitSema(client->sema_id);
}

void sif_reset(const char *argument)
{
    clear_packet(SIF_CMD_RESET);
    char *text = (char *)&packet[SIF_PKT_RESET_TEXT];
    u32 n = 0;
    /* At most 79 characters are copied; clear_packet already zeroed the rest, so the text stays
       terminated. sif_reset does not wait for an answer. */
    while (argument[n] && n < RESET_TEXT_BYTES - 1) {
        text[n] = argument[n];
        ++n;
    }
    packet_element(&list[0]);
    sceSifSetDma(list, 1);
}
