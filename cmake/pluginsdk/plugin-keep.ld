/* Added to the default linker script of a plug-in library (pluginsdk_add_plugin): the sections
   of the plug-in's own object files stay whole under --gc-sections, which then drops only the
   unused parts of the archives it links (its private Dear ImGui). Its entry points stay in its
   symbol table even when declared without extern "C" and so kept local by the export list: a
   host names them, and the fix, from there. */
SECTIONS { .text.plugin : { KEEP(:*(.text .text.*)) } } INSERT AFTER .text;
SECTIONS { .data.rel.ro.plugin : { KEEP(:*(.data.rel.ro .data.rel.ro.*)) } } INSERT AFTER .data.rel.ro;
