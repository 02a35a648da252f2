#!/bin/sh
# The compiler launcher of every tree: ccache, with paths below the source tree taken as
# relative ones (two checkouts share their cache) and precompiled headers accepted. A
# precompiled header itself is always compiled afresh: g++ 12 crashes on one that ccache 4.7
# hands back from its cache.
# Usage: compiler-launcher.sh <source dir> <compiler> <arguments>...
source_dir=$1
shift
for argument; do
  case $argument in
    *.gch) exec "$@" ;;
  esac
done
export CCACHE_BASEDIR="$source_dir" CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
exec ccache "$@"
