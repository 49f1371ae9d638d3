// The reference for a waiting game's cost: an SDL window with nothing in it,
// waiting for events in SDL_WaitEventTimeout the way the game waits for its
// tick, 400 ms at a time. Runs until it is killed.
#include <SDL.h>

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640,
                                        400, SDL_WINDOW_SHOWN);
  if (!window) return 1;
  for (;;) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, 400) == 1 && event.type == SDL_QUIT) break;
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
