# The editor's sources join the plug-in's shared code here.
