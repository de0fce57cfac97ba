// The floor of a plug-in's load cycle: a library built and linked as the plug-in is, with
// nothing in it, so that opening and closing it costs only what any such library costs.
