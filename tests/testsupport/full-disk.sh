#!/bin/sh
# Mounts (up) or unmounts (down) the 16 KiB tmpfs on which the tests find a real full
# disk: a stick or a share that fills up is where a save must not lose the old file.
# Mounting needs root; CI runs as root. Refused, the tests that need it fail and say so.
# A third argument gives another size, for files that need more room to begin with.
set -u
action=$1
dir=$2
size=${3:-16k}
case $action in
up)
    mkdir -p "$dir" || exit 1
    if mountpoint -q "$dir"; then
        umount "$dir" || umount -l "$dir"
    fi
    if ! mount -t tmpfs -o size="$size",mode=0777 quarnelis-full-disk "$dir"; then
        echo "full-disk: mounting a $size tmpfs on $dir was refused: the full-disk tests need root" >&2
        exit 1
    fi
    ;;
down)
    if mountpoint -q "$dir"; then
        umount "$dir" || umount -l "$dir"
    fi
    ;;
*)
    echo "usage: full-disk.sh up|down DIR [SIZE]" >&2
    exit 2
    ;;
esac
