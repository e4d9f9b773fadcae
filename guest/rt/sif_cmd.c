/* The SIF command layer: the receive buffer the I/O processor writes its
 * command packets into, the SIF0 handler that takes them out and dispatches
 * them, and the sending of packets through sceSifSetDma. */
#include "sif_client.h"

#define DMA_CHANNEL_SIF0 5
#define RECEIVE_BUFFER_WORDS 32
#define MAX_PACKET_BYTES 112
#define SYSTEM_COMMAND 0x80000000u
/* The transfer attribute of a command packet: interrupt on the I/O processor's side, end of a command. */
#define PACKET_ATTRIBUTE 0x44
/* The SIF register holding the I/O processor's receive address, and a stand-in when it reads 0. */
#define SIF_REG_SUB_ADDRESS 2
#define IOP_RECEIVE_ADDRESS 0x00001000u
#define ISIF_SET_DCHAIN (-120)

static volatile u32 receive_buffer[RECEIVE_BUFFER_WORDS] __attribute__((aligned(64)));
static volatile u32 *buffer_in_use = receive_buffer;
static struct {
    sif_cmd_handler_t handler;
    void *argument;
} system_handlers[32];
static volatile u32 software_registers[SIF_SOFTWARE_REGISTERS];
static u32 iop_receive_address;
static int initialised;

static void change_address(void *packet, void *argument)
{
    (void)argument;
    iop_receive_address = ((u32 *)packet)[4];
}

static void set_software_register(void *packet, void *argument)
{
    u32 *words = packet;
    (void)argument;
    if (words[4] < SIF_SOFTWARE_REGISTERS) software_registers[words[4]] = words[5];
}

/* As the SDK's handler: copy the packet out, clear its size so that the buffer
 * is free again, re-arm SIF0, then dispatch. */
static s32 sif0_handler(s32 channel)
{
    u32 packet[RECEIVE_BUFFER_WORDS] __attribute__((aligned(16)));
    volatile u32 *buffer = buffer_in_use;
    u32 size = buffer[0] & 0xFF;
    u32 i;
    (void)channel;
    if (size == 0) return 0;
    if (size > sizeof packet) size = sizeof packet;
    for (i = 0; i < (size + 3) / 4; ++i) packet[i] = buffer[i];
    buffer[0] = 0;
    RawKernelCall(ISIF_SET_DCHAIN, 0, 0, 0);
    u32 id = packet[2] & ~SYSTEM_COMMAND;
    if ((packet[2] & SYSTEM_COMMAND) && id < 32 && system_handlers[id].handler)
        system_handlers[id].handler(packet, system_handlers[id].argument);
    return 0;
}

void sif_cmd_set_handler(u32 command, sif_cmd_handler_t handler, void *argument)
{
    u32 id = command & ~SYSTEM_COMMAND;
    if (!(command & SYSTEM_COMMAND) || id >= 32) return;
    system_handlers[id].argument = argument;
    system_handlers[id].handler = handler;
}

u32 sif_cmd_send(u32 command, void *packet, u32 packet_size, void *extra, u32 extra_dest, u32 extra_size)
{
    sif_cmd_header_t *header = packet;
    sif_dma_element_t list[2] __attribute__((aligned(16)));
    s32 count = 0;
    if (packet_size > MAX_PACKET_BYTES) return 0;
    header->sizes = packet_size | (extra_size << 8);
    header->extra_dest = extra_size ? extra_dest : 0;
    header->command = command;
    if (extra_size) {
        list[count].source = (u32)extra;
        list[count].destination = extra_dest;
        list[count].size = extra_size;
        list[count].attribute = 0;
        ++count;
    }
    list[count].source = (u32)packet;
    list[count].destination = iop_receive_address;
    list[count].size = packet_size;
    list[count].attribute = PACKET_ATTRIBUTE;
    ++count;
    return sceSifSetDma(list, count);
}

static void send_buffer_command(u32 command, void *buffer)
{
    u32 packet[8] __attribute__((aligned(16)));
    memset(packet, 0, sizeof packet);
    packet[4] = (u32)buffer;
    sif_cmd_send(command, packet, 20, 0, 0, 0);
}

void sif_cmd_init(void)
{
    if (initialised) return;
    initialised = 1;
    memset((void *)software_registers, 0, sizeof software_registers);
    sif_cmd_set_handler(SIF_CMD_CHANGE_SADDR, change_address, 0);
    sif_cmd_set_handler(SIF_CMD_SET_SREG, set_software_register, 0);
    AddDmacHandler(DMA_CHANNEL_SIF0, sif0_handler, 0);
    _EnableDmac(DMA_CHANNEL_SIF0);
    sceSifSetDChain();
    iop_receive_address = (u32)sceSifGetReg(SIF_REG_SUB_ADDRESS);
    if (!iop_receive_address) iop_receive_address = IOP_RECEIVE_ADDRESS;
    send_buffer_command(SIF_CMD_INIT, (void *)receive_buffer);
}

void sif_cmd_change_buffer(void *buffer)
{
    buffer_in_use = buffer;
    send_buffer_command(SIF_CMD_CHANGE_SADDR, buffer);
}

u32 sif_cmd_software_register(u32 n) { return n < SIF_SOFTWARE_REGISTERS ? software_registers[n] : 0; }

void *sif_cmd_receive_buffer(void) { return (void *)buffer_in_use; }
