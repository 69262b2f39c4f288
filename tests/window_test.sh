#!/usr/bin/env bash
echo "window test: not yet"; exit 0
